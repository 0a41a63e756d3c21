// The mouse of the headless scene: a script's pick, move and click reach the
// body through the Scheduler's mouse slot, as the laboratory view's do, so
// the body's own pick and drag run inside a tick with that tick's pointer.

#include <utility>

#include "kernel/bodies/rigid_body.h"
#include "kernel/scheduler/action.h"
#include "tools/qvlab/scene_session.h"

namespace qvlab {

namespace {

constexpr int button_move = 1;

// The mouse step of one tick; urgent, as the view's mouse actions are, so it
// runs even while simulated time stands still. It is taken and performed in
// the same tick and so is never written into a document.
class PointerStep : public kernel::Action {
public:
    explicit PointerStep(std::function<void()> step) : step_(std::move(step)) {}
    void perform() override { step_(); }
    bool is_urgent() const override { return true; }

private:
    std::function<void()> step_;
};

std::string refusal(const kernel::RigidBody& body, int id, std::string_view why)
{
    return "body " + std::to_string(id) + " (" + body.name + ") " + std::string(why);
}

}  // namespace

void SceneSession::Hooks::hold(int button, kernel::Point2D at)
{
    kernel::VariableThings& scene = *the_scene;
    kernel::RigidBody* body = scene.current_body();
    scene.held_body = body;
    if (!body || (body->flags & kernel::body_clamped))
        return;
    scene.grab_position = at;
    scene.last_pointer = at;
    scene.rotation_centre = body->bounds.give_centre();
    body->flags |= kernel::body_unsettled;
    body->fall_speed = 0.0;
    scene.drag_state[0] = button == button_move ? 1 : 0;
    scene.drag_state[1] = button == button_move ? 0 : 1;
}

void SceneSession::Hooks::start_drag(int x, int y, int button, int, int, int, int)
{
    hold(button, {x, y});
}

void SceneSession::Hooks::grab_body(int button, int, int, int x, int y)
{
    hold(button, {x, y});
}

// Without a selection frame to hand the body to, it settles from where it was
// let go, as a framed body does when its frame goes; a body whose autoclamp
// mode builds no frame is clamped instead.
void SceneSession::Hooks::let_go(bool clamp_any_mode)
{
    kernel::VariableThings& scene = *the_scene;
    if (kernel::RigidBody* body = scene.current_body()) {
        scene.held_body = body;
        body->flags &= ~std::uint32_t{kernel::body_unsettled | kernel::body_carried | kernel::body_turning};
        body->fall_speed = 0.0;
        if ((body->flags & kernel::body_placed) && !(body->flags & kernel::body_clamped)) {
            const int mode = body->autoclamp;
            const bool framed = mode == 0 || mode == 2 || (mode == 3 && !clamp_any_mode);
            if (framed)
                body->flags |= kernel::body_unsettled;
            else
                body->clamp(mode);
        }
    }
    scene.drag_state[0] = scene.drag_state[1] = 0;
    scene.held_body = nullptr;
    scene.clear_current_body();
}

void SceneSession::Hooks::drop_body(int, int)
{
    flags().checkpoint_pending = 1;
    let_go(false);
}

void SceneSession::Hooks::end_drag(bool cancel)
{
    if (!cancel) {
        let_go(true);
        return;
    }
    kernel::VariableThings& scene = *the_scene;
    scene.framed_body = nullptr;
    scene.drag_state[0] = scene.drag_state[1] = 0;
    scene.held_body = nullptr;
    scene.clear_current_body();
}

void SceneSession::Hooks::cancel_mouse_mode()
{
    the_scene->clear_current_body();
}

void SceneSession::pointer_tick(kernel::Point2D at, std::function<void()> step)
{
    world_->hooks.pointer = at;
    world_->scheduler->set_mouse_move_action(std::make_unique<PointerStep>(std::move(step)));
    tick(50);
}

std::string SceneSession::pick(kernel::RigidBody& body, std::optional<kernel::Point2D> at)
{
    if (!(body.flags & kernel::body_pickable))
        return refusal(body, id_of(&body), "cannot be picked up");
    const bool carried = body.flags & (kernel::body_carried | kernel::body_turning);
    const kernel::Point2D p = at.value_or(carried ? world_->hooks.pointer : body.bounds.give_centre());
    kernel::VariableThings& lab = scene();
    pointer_tick(p, [&lab, &body, p] {
        lab.set_current_body(&body);
        body.pick(0, p.x, p.y, 0);
    });
    return {};
}

std::string SceneSession::move(kernel::RigidBody& body, kernel::Point2D to)
{
    if (!(body.flags & (kernel::body_carried | kernel::body_turning)))
        return refusal(body, id_of(&body), "is not held: pick it up first");
    pointer_tick(to, [&body, to] { body.drag_to(0, to.x, to.y); });
    return {};
}

std::string SceneSession::click(kernel::RigidBody& body, std::optional<kernel::Point2D> at)
{
    const kernel::Point2D p = at.value_or(body.bounds.give_centre());
    kernel::VariableThings& lab = scene();
    pointer_tick(p, [&lab, &body, p] {
        lab.set_current_body(&body);
        body.click(0, p.x, p.y, 0);
    });
    return {};
}

}  // namespace qvlab
