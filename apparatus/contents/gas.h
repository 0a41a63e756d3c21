#pragma once
// The gas space of a vessel: the room between its inner capacity and its
// liquid, holding one gas mixture. It starts as room air, takes the gases the
// liquid gives off, exchanges with the room through the vessel's opening and
// is drawn as a dotted tint over the empty part of the vessel.
//
// The mixture is part of the vessel's thermal body: room air taken in brings
// its heat and heat capacity into the vessel's totals, and gas that leaves
// takes its share out (the mixture's own add and remove do that). Gas moved
// between the liquid and the space above it stays in the vessel, so it
// changes neither the totals nor the temperature.
//
// Diffusion: with w the opening's width (pixels) and V the gas volume (cm³),
//     n = V / w × 10 (whole steps; 1 for a closed vessel, a fifth while the
//         liquid burns, at least 1)
//     diffusion_rate = 1 − 0.01^(1/n)
// so that 99 % of the gas has been exchanged with the room after n steps.

#include <cstdint>
#include <memory>

#include "apparatus/contents/contents.h"
#include "kernel/scheduler/apparatus_hosts.h"

namespace kernel {
class VariableThings;
}

namespace apparatus {

class Vessel;

class Gas : public kernel::GasHost, public Contents {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr double first_diffusion_rate = 0.03;
    // A space of at most this (cm³) holds no mixture.
    static constexpr double least_space = 0.001;

    // For the archive.
    Gas();
    // The space left by the vessel's liquid, filled with room air.
    Gas(kernel::VariableThings* lab, Vessel& owner);
    ~Gas() override;

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    // Contents
    bool alive() const override { return marker == live_tag; }
    chemistry::Stuff* give_stuff() const override { return stuff.get(); }
    double give_desired_volume() const override;
    // Always 1: emptying the mixture leaves the space itself.
    int remove(double amount) override;
    void remove_all() override;
    void add(double amount, const chemistry::Stuff& other) override;
    void recalc_volume() override;
    void redraw() override {}

    // kernel::ContainerContents and its host
    Kind kind() const override { return Kind::gas_space; }
    chemistry::VesselHost* vessel() const override;
    void change_volume() override { Contents::change_volume(); }
    int do_volume_changes() override { return Contents::do_volume_changes(); }
    double surface_width() const override { return 0.0; }
    bool has_gas_collector() const override { return false; }
    bool vent_to_atmosphere() const override { return Contents::vent_to_atmosphere(); }
    void set_fizztype(int, bool, int) override {}
    void set_boiling(bool) override {}

    // Takes a mixture that was already the vessel's (gases split off its
    // liquid): its heat is in the vessel's totals already.
    void set_stuff(std::unique_ptr<chemistry::Stuff> taken);
    void set_diffusion_rate(const Vessel& vessel);
    // The dotted tint over the owner's cached image.
    void plot();

    std::int32_t exchange_steps = 0;
    double diffusion_rate = first_diffusion_rate;
    std::int32_t plotted = 0;

private:
    // The mixture becomes this space's, entered in the scene's mixtures, with
    // vapour sources from the liquid below.
    void adopt(std::unique_ptr<chemistry::Stuff> taken);
    void leave_scene_array();
    // The closed span of one row to tint, or false once the rows have left
    // the vessel.
    bool next_span(int row, int& left, int& right) const;

    std::unique_ptr<chemistry::Stuff> stuff;
};

}  // namespace apparatus
