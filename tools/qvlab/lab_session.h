#pragma once
// The headless laboratory of qvlab: one stand-alone vessel holding one mixture,
// stepped by the real chemistry with the embedded database, and the script that
// drives it (the format is in README.md).

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "chemistry/reactions/equation.h"
#include "chemistry/species/species_list.h"
#include "chemistry/mixture/standalone_hosts.h"

namespace qvlab {

// A line of the script that cannot be run; the message names its line.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message);
    int line;
};

class LabSession {
public:
    // A fresh vessel (J/K, W/K) at the room temperature; the old one goes.
    void make_vessel(double heat_capacity, double heat_loss_coefficient);
    // Pours a mixture into the vessel's liquid contents.
    void add(std::unique_ptr<chemistry::Stuff> stuff);
    // J put into the vessel (negative takes heat out).
    void heat(double joules);
    // One advancing tick of `ms` milliseconds: the mixture's step, then the
    // gases it gave off leave for the room. The equations of the step are
    // derived from the species listed before and after it.
    void tick(int ms);
    // One JSON object on one line, without the line break.
    std::string report() const;

    bool has_vessel() const { return vessel_ != nullptr; }
    const chemistry::Stuff* stuff() const { return contents_ ? contents_->give_stuff() : nullptr; }

private:
    void release_gases();
    double temperature() const;
    // The before-lists of this tick, which take over the salts of the last.
    void list_before_step(chemistry::Stuff& stuff);
    void derive_step_equations();

    std::unique_ptr<chemistry::StandaloneVessel> vessel_;
    std::unique_ptr<chemistry::StandaloneContents> contents_;
    long long ticks_ = 0;
    double time_ms_ = 0.0;
    double gas_released_cm3_ = 0.0;
    std::unique_ptr<chemistry::SpeciesList> molecular_before_;
    std::unique_ptr<chemistry::SpeciesList> ionic_before_;
    // Of the latest tick, ascending: the main reaction last.
    std::vector<chemistry::Equation> molecular_equations_;
    std::vector<chemistry::Equation> ionic_equations_;
};

// Runs a script; reports go to `out` one line each. Returns 0, or 2 with the
// message on `err` when a line is bad.
int run_script(std::istream& script, std::ostream& out, std::ostream& err);

}  // namespace qvlab
