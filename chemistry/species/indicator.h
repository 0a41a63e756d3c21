#pragma once
// pH indicators: named tables of colours by pH range, read from the database's
// NIndicator sections. A mixture holding an indicator takes the indicator's
// colour at its pH.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/species/colour.h"

namespace platform {
class ArchiveReader;
class ArchiveWriter;
}  // namespace platform

namespace chemistry {

class DataFile;

class Indicator {
public:
    static constexpr std::size_t max_phases = 16;
    // Names are kept to this many characters.
    static constexpr std::size_t max_name_length = 29;

    struct ColourPhase {
        // The phase holds up to and including this pH.
        double upper_ph;
        PackedColour colour;
    };

    // phases: 1 to max_phases, bounds strictly increasing (the reader checks).
    Indicator(std::string_view name, std::vector<ColourPhase> phases);

    // Reads the section after its NIndicator keyword: the phase count and quoted
    // name on that line, then one "=Col <colour name> <upper pH>" line per phase.
    // Its errors end loading (DataFile::fatal_error). The caller adds the result to
    // the list.
    static std::unique_ptr<Indicator> read(DataFile& in);

    const std::string& name() const { return name_; }
    const std::vector<ColourPhase>& phases() const { return phases_; }

    // The colour of the first phase whose bound is not below the pH; above every
    // bound, the last phase's.
    PackedColour colour_at(double ph) const;

private:
    std::string name_;
    std::vector<ColourPhase> phases_;
};

// The database's indicators in the order read.
class IndicatorList {
public:
    static constexpr std::size_t capacity = 20;

    // Appends; a list already holding capacity indicators is fatal ("Too many
    // indicators").
    void add(std::unique_ptr<Indicator> indicator);
    // The first indicator of exactly that name (letter case matters), or null.
    const Indicator* find(std::string_view name) const;
    void clear();

    std::size_t size() const { return list_.size(); }
    const Indicator& at(std::size_t i) const { return *list_.at(i); }

private:
    std::vector<std::unique_ptr<Indicator>> list_;
};

// The program's one list, filled while the chemical database is read.
extern IndicatorList indicators;

// Archive form of an indicator reference: its name as a string, empty for none.
// Loading a name the database lacks raises platform::ArchiveError.
void store_indicator_ref(platform::ArchiveWriter& out, const Indicator* indicator);
const Indicator* load_indicator_ref(platform::ArchiveReader& in);

}  // namespace chemistry
