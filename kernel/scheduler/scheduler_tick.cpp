// The tick and its passes. The order of the steps is what the rest of the
// program relies on: at drain time the current queue holds, from its head, the
// actions carried over from the previous tick, the coalesced mouse move, the
// promoted delayed actions, the chemistry pass, then whatever motion, exchange,
// circuits and the tap appended; so a tick's chemistry runs after its motion
// and exchange and before its redraw.

#include <algorithm>

#include "chemistry/mixture/stuff.h"
#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/scheduler/process_all_stuff.h"
#include "kernel/geometry/random_int.h"
#include "kernel/scene/scene_bodies.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/scene/ui_hooks.h"
#include "kernel/scene/variable_things.h"
#include "platform/messages.h"

namespace kernel {

void Scheduler::take_cursor_position()
{
    cursor = document->cursor_position();
}

void Scheduler::tick(int elapsed)
{
    VariableThings& scene = *document->scene();
    document->track_tool_tips();
    take_mouse_move();
    const bool advancing = decide_advancing();
    if (advancing)
        advance_clock(elapsed);
    cursor = document->cursor_position();
    scene.hide_foreground();
    promote_due_actions();
    if (advancing)
        schedule_now(std::make_unique<Process_All_Stuff>());
    if (frames_pending)
        restore_frames();
    move_bodies();
    if (advancing) {
        if (!frames_pending)
            process_intersump();
        process_circuits();
    }
    run_tap_jet();
    drain(advancing);
    if (advancing) {
        document->sample_probes();
        document->refresh_chemical_panel();
    }
    scene.give_sound_player()->tick();
    refresh_marked_frame();
    std::swap(current_queue, next_queue);
    if (advancing)
        update_atmosphere();
    last_tick_time = advanced_time;
    if (running)
        log_vessel_reading();
    redraw();
    finish_tick();
}

void Scheduler::take_mouse_move()
{
    if (mouse_move_action)
        current_queue->push_back(std::move(mouse_move_action));
}

// Simulated time stands still while the document is paused, and during a drag
// or the laying of a pipe or wire while an urgent action waits; a transfer or
// removal forces one advancing tick.
bool Scheduler::decide_advancing()
{
    bool advancing = true;
    if (document->mouse_mode() != 0 &&
        std::any_of(current_queue->begin(), current_queue->end(), [](const auto& a) { return a->is_urgent(); }))
        advancing = false;
    if (!running)
        advancing = false;
    DocumentFlags& flags = document->flags();
    if (flags.force_advance)
        advancing = true;
    flags.force_advance = 0;
    equations_shown_in_tick = 0;
    return advancing;
}

void Scheduler::advance_clock(int elapsed)
{
    if (SceneBodies* bodies = document->scene_bodies())
        bodies->renew_atmosphere();
    const int capped = std::clamp(elapsed, 0, max_elapsed);
    step = static_cast<std::int32_t>(rate * static_cast<float>(capped));
    time = clock_add(time, step);
    advanced_time = clock_add(advanced_time, step);
}

// The first tick after a document was created or read puts back what the
// document does not store: clamps, selection frames, the toolbox page, and
// the cells formed in vessels, which the tick's circuit pass then solves.
void Scheduler::restore_frames()
{
    apparatus_services().form_cells_after_read(*document->scene());
    if (SceneBodies* bodies = document->scene_bodies()) {
        BodyIterator clamped(bodies->bodies(), body_clamped, 0);
        while (RigidBody* body = clamped.next())
            body->clamp(body->autoclamp);
        BodyIterator framed(bodies->bodies(), body_framed, 0);
        while (RigidBody* body = framed.next())
            document->rebuild_selection_frame(*body);
    }
    document->show_toolbox_page(document->flags().toolbox_page);
}

void Scheduler::move_bodies()
{
    SceneBodies* bodies = document->scene_bodies();
    if (!bodies)
        return;
    const VariableThings& scene = *document->scene();
    BodyIterator walk(bodies->bodies(), body_placed | body_falls, body_attached | body_clamped);
    while (RigidBody* body = walk.next()) {
        if (!(body->flags & body_unsettled) && !body->is_chunk())
            continue;
        if (body == scene.framed_body || body == scene.current_body())
            continue;
        int dx = 0;
        int dy = -body->advance_fall_speed();
        // A body always tries to move at least one pixel down.
        if (dy >= 0)
            dy = -1;
        if (auto* chunk = dynamic_cast<ChunkBody*>(body)) {
            // Buoyancy: a chunk rises, floats or sinks by the liquid it
            // displaces, with 10 g either way counted as floating. A chunk
            // that displaces nothing is out of any liquid and falls, however
            // light it is.
            const double mass = chunk->give_mass();
            chunk->floating = 0;
            const double displaced = chunk->displaced_mass;
            if (displaced > 0.0) {
                chunk->floating = mass - 10.0 < displaced ? 1 : 0;
                dy = mass + 10.0 < displaced ? 1 : chunk->floating ? 0 : -1;
            }
            if (chunk->reacting)
                dx = random_int(7) - 3;
        }
        int moved = 0;
        body->try_move(dx, dy, moved, false);
    }
}

namespace {

template <class Contents>
Contents* checked(Contents* contents, const char* message)
{
    if (contents && !contents->is_live())
        fatal_error(message);
    return contents;
}

}  // namespace

void Scheduler::process_intersump()
{
    SceneBodies* bodies = document->scene_bodies();
    if (!bodies)
        return;
    BodyIterator first(bodies->bodies(), body_container, 0);
    while (RigidBody* body = first.next()) {
        auto* vessel = dynamic_cast<VesselBody*>(body);
        if (!vessel)
            continue;
        GasHost* gas = checked(vessel->give_gas(), "Bad gas in process_intersump");
        checked(vessel->give_incomp(), "Bad incomp in process_intersump");
        const bool sealed = vessel->flags & body_sealed;
        const bool collector = vessel->flags & body_gas_collector;
        if (gas && gas->give_stuff() && !sealed && (!collector || vessel->is_open()))
            vessel->diffuse_gas(step);
        vessel->exchange();
        gas = vessel->give_gas();
        if (gas && gas->give_stuff())
            vessel->update_gas_colour(*gas->give_stuff());
        IncompHost* incomp = vessel->give_incomp();
        if (sealed) {
            if (incomp)
                incomp->change_volume();
            if (gas)
                gas->change_volume();
        } else if (collector) {
            if (gas) {
                gas->recalc_volume();
                gas->change_volume();
            }
            if (incomp)
                incomp->change_volume();
        } else if (gas) {
            if (incomp)
                incomp->take_desired_volume();
            gas->recalc_volume();
            gas->change_volume();
        }
    }
    BodyIterator second(bodies->bodies(), body_container, 0);
    while (RigidBody* body = second.next()) {
        auto* vessel = dynamic_cast<VesselBody*>(body);
        if (!vessel)
            continue;
        if (GasHost* gas = checked(vessel->give_gas(), "Bad gas in process_intersump(2)"))
            gas->do_volume_changes();
        if (IncompHost* incomp = checked(vessel->give_incomp(), "Bad incomp in process_intersump(2)")) {
            const double desired = incomp->give_desired_volume();
            const chemistry::Stuff* mixture = incomp->give_stuff();
            if (mixture && !mixture->is_live())
                fatal_error("Bad stuff in process_intersump");
            if (incomp->do_volume_changes() != 0 && incomp->give_desired_volume() != desired)
                incomp->redraw();
        }
    }
}

void Scheduler::process_circuits()
{
    apparatus_services().solve_circuits(step);
}

void Scheduler::update_atmosphere()
{
    if (SceneBodies* bodies = document->scene_bodies())
        bodies->update_atmosphere();
}

// The toolbar's water tap pours a jet into the laboratory from its top edge.
void Scheduler::run_tap_jet()
{
    if (!document->is_current_document() || !document->flags().tap_running || running != 1)
        return;
    VariableThings& scene = *document->scene();
    const int m = document->tap_reference_x();
    const int k = document->magnified() ? 2 : 1;
    const int y = scene.lab_height() - 3;
    ApparatusServices& services = apparatus_services();
    const chemistry::Stuff* water = services.tap_water();
    if (!water)
        return;
    services.start_stream(scene, {{(m - 2) / k, y}, {(m + 2) / k, y}, 4.0, 0, water, 60.0, true, "Jet"});
}

void Scheduler::drain(bool advancing)
{
    VariableThings* scene = document->scene();
    while (!current_queue->empty()) {
        std::unique_ptr<Action> action = pop_action();
        action->scene = scene;
        if (advancing || action->is_urgent())
            action->perform();
        else
            next_queue->push_back(std::move(action));
    }
}

void Scheduler::refresh_marked_frame()
{
    DocumentFlags& flags = document->flags();
    if (document->has_marked_frame() && flags.marked_frame_stale)
        document->remove_marked_frame();
    if (flags.marked_vessel && flags.marked_frame_stale) {
        flags.marked_frame_stale = 0;
        if (flags.marked_vessel->flags & body_placed)
            document->build_marked_frame(*flags.marked_vessel);
    }
}

// The status bar's 'B' readout follows the selected vessel (or the marked one
// when the document follows it).
void Scheduler::log_vessel_reading()
{
    const VariableThings& scene = *document->scene();
    RigidBody* body = scene.framed_body;
    const DocumentFlags& flags = document->flags();
    if (document->follows_marked_vessel() && flags.marked_vessel)
        body = flags.marked_vessel;
    auto* vessel = dynamic_cast<VesselBody*>(body);
    if (!vessel) {
        document->disable_readout('B');
        return;
    }
    // Without contents: room temperature, neutral, nothing else.
    ProbeReading reading;
    if (IncompHost* incomp = vessel->give_incomp(); incomp && incomp->give_stuff()) {
        chemistry::Stuff& mixture = *incomp->give_stuff();
        reading.temperature = mixture.temperature();
        reading.ph = mixture.ph;
        reading.redox_potential = mixture.redox_potential;
        reading.conductivity = mixture.conductivity;
        reading.volume = mixture.volume;
        reading.mass = mixture.mass;
        reading.density = mixture.volume != 0.0 ? mixture.mass / mixture.volume : 0.0;
    }
    document->log_reading('B', reading);
}

void Scheduler::redraw()
{
    VariableThings& scene = *document->scene();
    if (scene.full_redraw) {
        scene.redraw_all();
        scene.full_redraw = 0;
        return;
    }
    SceneBodies* bodies = document->scene_bodies();
    if (bodies) {
        bodies->rebuild_queued_images();
        bodies->paint_queued_bodies();
    }
    for (ForegroundObject* object : scene.foreground_objects()) {
        if (!object->is_on_screen(scene.lab_width(), scene.lab_height()))
            continue;
        object->show(*scene.give_screen());
        scene.add_dirty_rect(object->give_rect());
        scene.invalidate(object->give_rect(), false);
    }
    if (bodies && !bodies->atmosphere_message().empty() && !equations_shown_in_tick)
        document->set_info_text(bodies->atmosphere_message());
    scene.flush_dirty_rects();
    if (bodies)
        bodies->clear_redraw_queues();
    DocumentFlags& flags = document->flags();
    if (flags.checkpoint_pending) {
        document->checkpoint();
        flags.checkpoint_pending = 0;
    }
}

void Scheduler::finish_tick()
{
    frames_pending = 0;
    DocumentFlags& flags = document->flags();
    if (flags.auto_play_pending && document->has_movie()) {
        flags.auto_play_pending = 0;
        document->auto_play_movie();
    }
}

}  // namespace kernel
