// Clamping a body in the laboratory's stand, and the body's share of the
// start of a group drag: what it takes off the screen before it is lifted.

#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/scene/clamp_drawing.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/bodies/sound.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

namespace {

// The laboratory's two clamps beside the body; none when the laboratory
// definition gives no clamps.
std::unique_ptr<ClampDrawing> make_clamp_drawing(const RigidBody& body)
{
    const LabDefinition& definition = lab_definition();
    if (!definition.left_clamp_outline || !definition.right_clamp_outline)
        return nullptr;
    const ClampShape left{*definition.left_clamp_outline, definition.left_clamp_pattern, definition.left_clamp_colour,
                          definition.left_clamp_offset};
    const ClampShape right{*definition.right_clamp_outline, definition.right_clamp_pattern,
                           definition.right_clamp_colour, definition.right_clamp_offset};
    return std::make_unique<ClampDrawing>(background_depth::clamp, body.clamp_box, body.transform, left, right);
}

}  // namespace

void RigidBody::clamp(int mode)
{
    auto* lab = laboratory_of(*this);
    if (clamp_drawing || !lab)
        return;
    lab->hooks().add_clamped(*this);
    settle_connections();
    flags |= body_clamped;
    flags &= ~std::uint32_t{body_framed};
    lab->set_framed_body(nullptr);
    lab->hide_selection_frames();
    lab->selection_frame.reset();
    if (mode != silent_clamp) {
        lab->play_sound(snd_clamp);
        if (std::unique_ptr<ClampDrawing> drawing = make_clamp_drawing(*this)) {
            clamp_drawing = drawing.get();
            lab->damaged_area = bb_union(lab->damaged_area, drawing->give_bb());
            lab->add_background(std::move(drawing));
            lab->full_redraw = 1;
        }
    }
    flags &= ~std::uint32_t{body_wins_pick};
}

void RigidBody::unclamp()
{
    if (scene)
        scene->unclamp(*this);
    else
        flags &= ~std::uint32_t{body_clamped};
}

void RigidBody::begin_group_drag(RigidBody* obstacle, const RigidBodyList& group, int dx, int dy, int dx0, int dy0)
{
    ApparatusServices& services = apparatus_services();
    if (flags & body_labelled_vessel)
        services.remove_label(*this);
    if (is_vessel())
        services.stop_burning(*this);
    if (flags & body_gas_collector)
        services.reattach_plate(*this);
    if (scene)
        scene->begin_group_drag(*this, obstacle, group, dx, dy, dx0, dy0);
}

}  // namespace kernel
