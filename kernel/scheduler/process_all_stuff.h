#pragma once
// The chemistry of a whole laboratory, once per advancing tick: every mixture
// of the scene takes its step, and for the one vessel the user is looking at
// (the selected one, or the marked one when the document follows it) the pass
// works out what reacted and puts the equations or the contents on the
// information bar. Listings and equations are built only for that vessel.

#include <string_view>

#include "kernel/scheduler/action.h"

namespace chemistry {
class Stuff;
}

namespace kernel {

class VesselBody;

// Text 61463 of the string table.
inline constexpr std::string_view complex_reaction_text = "This is a complex reaction. See ionic view for details.";
// Above this temperature (K) the derivation is told the mixture is hot.
inline constexpr double hot_temperature = 400.0;

class Process_All_Stuff : public Action {
    QV_DECLARE_PERSISTENT()
public:
    void perform() override;
    bool is_urgent() const override { return false; }

private:
    VesselBody* described_vessel() const;
    // Steps every mixture; mixtures that a step adds or removes count at once.
    void step_every_mixture(VesselBody* described);
    // The mixture is still one of the scene's (a step may have retired it).
    bool still_in_scene(const chemistry::Stuff* stuff) const;
    void describe(VesselBody& vessel, chemistry::Stuff* liquid, chemistry::Stuff* gas);
    void show_on_info_bar(VesselBody& vessel, std::string_view contents_text);
    void reset_body_marks();
};

}  // namespace kernel
