// The main window's bars and what they show: the toolbars, the readouts and
// the time, the status messages, the information text, and the window's
// place and state.

#include <string>

#include <QAction>
#include <QLabel>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWindowStateChangeEvent>

#include "kernel/bodies/sound.h"
#include "kernel/scene/variable_things.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "ui/app/ezo_app.h"
#include "ui/app/main_frame.h"
#include "ui/bars/chem_info_combo.h"
#include "ui/bars/label_fonts.h"
#include "ui/bars/main_toolbar.h"
#include "ui/bars/readout_combo.h"
#include "ui/bars/readout_status_bar.h"
#include "ui/commands/document_commands.h"
#include "ui/document/ezo_doc.h"
#include "ui/graph/scope_control.h"
#include "ui/tooltips/tool_tip_manager.h"

namespace ui {

namespace {

// The seventh value, the density at index 6, is passed in but not shown.
constexpr int shown_readings = 6;
constexpr int ph_reading = 1;
constexpr int volume_reading = 4;
// Both marks are compared with the raw value, before any unit conversion. A reading of -998 or
// below means there is nothing to show, while a pH of exactly 999 is shown as a dash.
constexpr double no_reading = -998.0;
constexpr double no_ph = 999.0;

// The readings' formats; the volume shows three places in litres.
std::string format_reading(int index, double value, bool litres)
{
    // The trailing blank separates the number from the unit label that the caller appends. A
    // volume of 12.5 gives "12.5 ", while the same volume in litres, 0.0125, needs the extra
    // places to remain readable.
    switch (index) {
    case 0:
    case 5:
        return platform::format_fixed(value, 1) + " ";
    case ph_reading:
        return "pH " + platform::format_fixed(value, 1) + " ";
    case 2:
    case 3:
        return platform::format_fixed(value, 3) + " ";
    case volume_reading:
        return platform::format_fixed(value, litres ? 3 : 1) + " ";
    default:
        return platform::format_fixed(value, 2) + " ";
    }
}

QString qt_text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void CMainFrame::create_bars()
{
    toolbar_ = new MainToolBar(this);
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    addToolBar(Qt::TopToolBarArea, toolbar_);
    // The break puts the information bar on a row of its own below the main toolbar.
    addToolBarBreak(Qt::TopToolBarArea);
    info_bar_ = new InfoBar(this);
    info_bar_->setObjectName(QStringLiteral("information_bar"));
    addToolBar(Qt::TopToolBarArea, info_bar_);
    // The fonts must exist before normal_label_font is handed to the tool-tip manager on the next
    // line.
    create_label_fonts();
    tool_tips_ = std::make_unique<ToolTipManager>(*this, normal_label_font());
    status_bar_ = new ReadoutStatusBar(this);
    status_bar_->setObjectName(QStringLiteral("status_bar"));
    setStatusBar(status_bar_);
    show_time(0);
    // A click on the time erases the graph's data.
    status_bar_->on_time_released = [] {
        if (current_document && current_document->graph_settings().graph)
            current_document->graph_settings().graph->erase_data();
    };
    app_.info_bar_eraser = [this] { info_bar_->erase_text(); };
    // The constructor makes commands_ only after the bars, so the callback has to allow for it
    // still being null.
    info_bar_->chem_info_combo().on_closed = [this] {
        if (commands_)
            commands_->update();
    };
}

void CMainFrame::OnActivateApp(bool active)
{
    for (CEzoDoc* document : app_.documents()) {
        // The mask holds one bit for each reason to pause. Only the inactivity bit is touched
        // here, so a document paused for another reason keeps that reason when the application
        // becomes active again.
        int& mask = document->flags().pause_mask;
        if (active)
            mask &= ~kernel::pause_application_inactive;
        else
            mask |= kernel::pause_application_inactive;
        document->apply_run_state();
    }
}

void CMainFrame::OnViewInfoBar()
{
    info_bar_->setVisible(!info_bar_->isVisible());
}

void CMainFrame::show_readings(const std::array<double, 7>& values, char letter)
{
    ReadoutCombo* combo = status_bar_->combo(letter);
    if (!combo || !current_document)
        return;
    // The first reading to arrive enables the channel's box and, if nothing is selected yet,
    // selects the first entry.
    combo->setEnabled(true);
    if (combo->currentIndex() < 0)
        combo->setCurrentIndex(0);
    // While the user has the list open its entries are left alone; the next call after it closes
    // brings them up to date.
    if (combo->dropped_down())
        return;
    const CEzoDoc& document = *current_document;
    const bool litres = document.unit_label(volume_reading) == "l";
    combo->setUpdatesEnabled(false);
    // The selection is remembered here and set again after the loop, so replacing entries cannot
    // change which reading the user has chosen to see.
    const int selected = combo->currentIndex();
    bool selected_changed = false;
    for (int i = 0; i < shown_readings; ++i) {
        const double value = values[static_cast<std::size_t>(i)];
        // Skipping leaves the entry's earlier text in place instead of clearing it.
        if (value <= no_reading)
            continue;
        const std::string text =
            i == ph_reading && value == no_ph
                ? std::string("pH -")
                : format_reading(i, document.to_display_unit(i, value), litres) + document.unit_label(i);
        const QString shown = qt_text(text);
        // Values are compared as formatted text, so a temperature moving from 20.11 to 20.12 still
        // reads "20.1" and its entry is not replaced.
        if (shown == combo->itemText(i))
            continue;
        selected_changed = selected_changed || i == selected;
        combo->replace_item(i, shown);
    }
    combo->setCurrentIndex(selected);
    combo->setUpdatesEnabled(true);
    if (selected_changed)
        combo->update();
}

void CMainFrame::show_time(int seconds)
{
    // The display wraps after 9999, so 12345 seconds shows as 2345. For 42, the padding gives two
    // blanks and the lead adds two more, making "    42 s"; a four-digit number gets neither.
    const int n = seconds % 10000;
    // The number right-aligned in four places, after a lead of blanks that
    // grows as the number gets shorter.
    std::string number = std::to_string(n);
    number.insert(0, number.size() < 4 ? 4 - number.size() : 0, ' ');
    const int lead = n > 999 ? 0 : n > 99 ? 1 : n > 9 ? 2 : 3;
    const QString shown = qt_text(std::string(static_cast<std::size_t>(lead), ' ') + number + " s");
    if (status_bar_->time_pane().text() != shown)
        status_bar_->time_pane().setText(shown);
}

void CMainFrame::show_status_message(int id)
{
    if (id == paused_message)
        show_status("Simulation paused.");
    else if (id == restarted_message)
        show_status("Simulation restarted.");
}

void CMainFrame::set_info_text(std::string_view text)
{
    info_bar_->set_text(text);
}

void CMainFrame::store_window_size()
{
    // The geometry of a minimised or maximised window is not stored, so the profile keeps the last
    // normal rectangle.
    if (isMinimized() || isMaximized())
        return;
    // The client area, as the next start gives it back to setGeometry: the
    // frame around it is the window manager's, and storing it would move and
    // grow the window by the frame at every start.
    const QRect rect = geometry();
    platform::Profile& profile = platform::profile();
    profile.write_int("WindowSize", "left", rect.left());
    profile.write_int("WindowSize", "top", rect.top());
    // QRect::right() is left + width - 1, so the edge is computed instead: left 100 and width 640
    // give 740, and right minus left is the true width.
    profile.write_int("WindowSize", "right", rect.left() + rect.width());
    profile.write_int("WindowSize", "bottom", rect.top() + rect.height());
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    store_window_size();
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    store_window_size();
    // The information bar's combo slot is lined up with the end of the main toolbar's buttons
    // again after each resize.
    info_bar_->align_combo_slot(toolbar_->last_button_right());
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The cast is valid only because the event type was checked above. Comparing the old and new
    // minimised states lets other changes, such as maximising a normal window, pass without
    // touching the sounds.
    const bool was_minimised = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
    const bool minimised = isMinimized();
    if (was_minimised == minimised)
        return;
    // Every live document is covered, not just the current one; those without a scene or a sound
    // player are passed over.
    for (CEzoDoc* document : app_.documents())
        if (kernel::VariableThings* scene = document->scene())
            if (kernel::SoundPlayer* player = scene->give_sound_player())
                player->enable(minimised ? 0 : 1);
}

}  // namespace ui
