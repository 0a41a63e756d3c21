// Pausing, display units and the marked vessel.

#include <array>

#include "apparatus/measuring/probe_manager.h"
#include "kernel/bodies/sound.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/scheduler.h"
#include "ui/app/ezo_app.h"
#include "ui/app/main_frame.h"
#include "ui/document/ezo_doc.h"
#include "ui/views/lab_view.h"

namespace ui {

namespace {

constexpr std::array<const char*, CEzoDoc::quantity_count> quantity_names = {
    "Temperature", "pH", "ORP", "Conductivity", "Volume", "Mass", "Density", "% Volume", "Moles", "Conc."};
// The units of the quantities that have one only; temperature and volume
// follow the user's choice.
constexpr std::array<const char*, CEzoDoc::quantity_count> fixed_units = {
    "", " ", "V", "Sm-1", "", "g", "g/cm³", "!", "!", "Mol/dm³"};
constexpr std::array<const char*, 3> temperature_units = {"K", "°C", "°F"};
constexpr std::array<const char*, 3> volume_units = {"cm³", "dm³", "l"};

constexpr int temperature = 0;
constexpr int volume = 4;

const char* choice(const std::array<const char*, 3>& texts, int value)
{
    return value >= 0 && value < 3 ? texts[static_cast<std::size_t>(value)] : "";
}

}  // namespace

int CEzoDoc::set_user_pause(int flag)
{
    int& mask = flags().pause_mask;
    const int previous = (mask & kernel::pause_user) ? 1 : 0;
    if (flag)
        mask |= kernel::pause_user;
    else
        mask &= ~kernel::pause_user;
    apply_run_state();
    return previous;
}

void CEzoDoc::set_dialog_pause(int flag)
{
    int& mask = flags().pause_mask;
    if (flag)
        mask |= kernel::pause_dialog;
    else
        mask &= ~kernel::pause_dialog;
    apply_run_state();
}

void CEzoDoc::set_window_active(bool active)
{
    int& mask = flags().pause_mask;
    if (active)
        mask &= ~kernel::pause_child_inactive;
    else
        mask |= kernel::pause_child_inactive;
    // The readouts follow the probes of the frame activated.
    if (active && probe_manager_)
        probe_manager_->refresh_readouts();
    apply_run_state();
}

void CEzoDoc::apply_run_state()
{
    if (!scheduler_)
        return;
    const int running = flags().pause_mask == 0 ? 1 : 0;
    if (scheduler_->running == running)
        return;
    scheduler_->running = running;
    if (scene_ && scene_->give_sound_player())
        scene_->give_sound_player()->enable(running);
    if (!lab_view)
        return;
    // A graph that paused the simulation because its page was full goes on
    // on a new page; else the next sample would pause it again at once.
    if (running && probe_manager_) {
        const apparatus::ProbeGraph* graph = probe_manager_->graph;
        if (graph && graph->auto_pause() && !graph->fits(probe_manager_->total_samples + 1))
            probe_manager_->refresh_graph(true, false, false);
    }
    if (CMainFrame* frame = app_.main_frame())
        frame->show_status_message(running ? CMainFrame::restarted_message : CMainFrame::paused_message);
    lab_view->update();
}

std::string CEzoDoc::unit_label(int index) const
{
    if (index < 0 || index >= quantity_count)
        return {};
    if (index == temperature)
        return choice(temperature_units, options.units[temperature]);
    if (index == volume)
        return choice(volume_units, options.units[volume]);
    return fixed_units[static_cast<std::size_t>(index)];
}

std::string CEzoDoc::quantity_name(int index)
{
    if (index < 0 || index >= quantity_count)
        return {};
    return quantity_names[static_cast<std::size_t>(index)];
}

double CEzoDoc::to_display_unit(int index, double value) const
{
    // Temperatures are held in kelvin and shown in degrees Celsius as
    // K - 273.15, so that 298.15 K reads 25.0 °C; volumes are held in cm³.
    if (index == temperature) {
        if (options.units[temperature] == 1)
            return value - 273.15;
        if (options.units[temperature] == 2)
            return value * 1.8 - 459.67;
    }
    if (index == volume && (options.units[volume] == 1 || options.units[volume] == 2))
        return value * 0.001;
    return value;
}

void CEzoDoc::set_unit(int index, int value)
{
    if (index < 0 || index >= static_cast<int>(options.units.size()))
        return;
    options.units[static_cast<std::size_t>(index)] = value;
    request_full_redraw();
}

void CEzoDoc::request_full_redraw()
{
    if (scene_) {
        scene_->damaged_area = kernel::BoundingBox(1, 1, scene_->lab_width() - 1, scene_->lab_height() - 2);
        scene_->full_redraw = 1;
    }
}

void CEzoDoc::mark_vessel(kernel::RigidBody* body)
{
    kernel::DocumentFlags& f = flags();
    if (body == f.marked_vessel)
        return;
    unmark_vessel();
    reset_info_bar_lines();
    f.marked_vessel = body;
    f.marked_frame_stale = 1;
    options.vessel_marked = 1;
    f.show_equations_request = 1;
}

void CEzoDoc::unmark_vessel()
{
    kernel::RigidBody* was_marked = flags().marked_vessel;
    if (has_marked_frame())
        remove_marked_frame();
    flags().marked_vessel = nullptr;
    // Selected, it keeps a frame of its own, now without the mark.
    if (was_marked && scene_ && scene_->selection_frame && scene_->framed_body == was_marked)
        rebuild_selection_frame(*was_marked);
}

bool CEzoDoc::has_marked_frame() const
{
    return scene_ && scene_->marked_frame;
}

void CEzoDoc::remove_marked_frame()
{
    kernel::ForegroundObject& frame = *scene_->marked_frame;
    if (kernel::IndexedImage* screen = scene_->give_screen())
        frame.hide(*screen);
    kernel::BoundingBox area = frame.give_rect();
    area.min_x -= 1;
    area.min_y -= 4;
    scene_->add_dirty_rect(area);
    scene_->marked_frame.reset();
    flags().marked_frame_stale = 1;
}

}  // namespace ui
