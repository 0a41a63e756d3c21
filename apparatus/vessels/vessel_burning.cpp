// The flame over a burning liquid: a band along the liquid's surface in the
// flame colour (palette slot 5) fading into a near variant of it (slot 6).
// The vessel owns it; it is on the scene's foreground list from its
// construction while the vessel stands placed.

#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/vessel.h"
#include "kernel/bodies/burning.h"
#include "kernel/image/palette_manager.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

namespace {

constexpr int flame_slot = 5;
constexpr int near_flame_slot = 6;
// The near variant: the flame colour diluted this far.
constexpr double near_flame_dilution = 0.0001;
constexpr int flame_height = 15;
constexpr int flame_taper = 6;

}  // namespace

void Vessel::set_burning(const chemistry::Colour& colour)
{
    auto free_flame_slots = [this] {
        for (const int slot : {flame_slot, near_flame_slot}) {
            std::uint8_t& entry = palette_slots[static_cast<std::size_t>(slot)];
            if (entry)
                kernel::palette_manager.free_slot(entry);
            entry = 0;
        }
    };
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    if (colour == chemistry::Colour(chemistry::ColourPreset::black)) {
        free_flame_slots();
        stop_burning();
    } else if (incomp && lab && !lab->has_drag_frame()) {
        stop_burning();
        free_flame_slots();
        std::uint8_t& top = palette_slots[flame_slot];
        std::uint8_t& bottom = palette_slots[near_flame_slot];
        top = static_cast<std::uint8_t>(kernel::palette_manager.allocate_slot());
        bottom = static_cast<std::uint8_t>(kernel::palette_manager.allocate_slot());
        kernel::palette_manager.set_slot_colour(top, colour.packed());
        kernel::palette_manager.set_slot_colour(bottom, colour.dilute(near_flame_dilution).packed());
        // The flame enters the foreground list as it is made.
        burning = new kernel::Burning(lab);
        kernel::Point2D left;
        kernel::Point2D right;
        incomp->give_surface(left, right);
        burning->set_line(left, right, top, bottom, flame_height, flame_taper);
    }
    if (Gas* space = give_gas_space())
        space->set_diffusion_rate(*this);
}

void Vessel::stop_burning()
{
    // Leaving the foreground list is the flame's own last act.
    delete burning;
    burning = nullptr;
}

}  // namespace apparatus
