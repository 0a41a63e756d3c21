// The document's answers to the kernel's window hooks: the laboratory view's
// half, the tool tips' hover test and the main window's bars.

#include <QAbstractScrollArea>
#include <QScrollBar>

#include "apparatus/vessels/info_bar.h"
#include "ui/app/ezo_app.h"
#include "ui/app/main_frame.h"
#include "ui/bars/readout_status_bar.h"
#include "ui/document/ezo_doc.h"
#include "ui/frames/splitter_frame.h"
#include "ui/tooltips/tool_tip_manager.h"
#include "ui/views/lab_view.h"

namespace ui {

bool CEzoDoc::lab_view_visible() const
{
    return lab_view && lab_view->isVisible();
}

kernel::Point2D CEzoDoc::scroll_position() const
{
    if (lab_view) {
        const QPoint scroll = lab_view->scroll_position();
        return {scroll.x(), scroll.y()};
    }
    return {panes.lab_view_scroll.first, panes.lab_view_scroll.second};
}

void CEzoDoc::invalidate_window(int left, int top, int right, int bottom, bool update_now)
{
    if (lab_view)
        lab_view->invalidate_window(left, top, right, bottom, update_now);
}

void CEzoDoc::set_view_redraw(bool on)
{
    if (lab_view)
        lab_view->set_redraw(on);
}

int CEzoDoc::client_to_lab_x(int x) const
{
    return lab_view ? lab_view->client_to_lab_x(x) : x;
}

int CEzoDoc::client_to_lab_y(int y) const
{
    return lab_view ? lab_view->client_to_lab_y(y) : y;
}

int CEzoDoc::client_bottom() const
{
    return lab_view ? lab_view->viewport()->height() : 0;
}

void CEzoDoc::set_cursor(int id)
{
    if (lab_view)
        lab_view->set_cursor(id);
}

void CEzoDoc::start_note_placement(kernel::Legend&, kernel::Point2D grab_offset, const kernel::BoundingBox& box)
{
    if (lab_view)
        lab_view->start_note_placement(grab_offset, box);
}

void CEzoDoc::drop_body(int, int)
{
    if (lab_view)
        lab_view->drop_body();
}

void CEzoDoc::grab_body(int button, int, int, int, int)
{
    if (lab_view)
        lab_view->grab_body(button);
}

void CEzoDoc::start_drag(int x, int y, int button, int, int, int, int)
{
    if (lab_view)
        lab_view->start_drag(x, y, button);
}

void CEzoDoc::cancel_mouse_mode()
{
    if (lab_view)
        lab_view->cancel_mouse_mode();
}

void CEzoDoc::end_drag(bool cancel)
{
    if (lab_view)
        lab_view->end_drag(cancel);
}

void CEzoDoc::start_group_drag(kernel::RigidBody&, const kernel::RigidBodyList& group, int dx, int dy, int dx0,
                               int dy0)
{
    if (lab_view)
        lab_view->start_group_drag(group, dx, dy, dx0, dy0);
}

int CEzoDoc::mouse_mode() const
{
    return lab_view ? lab_view->mouse_mode() : 0;
}

kernel::Point2D CEzoDoc::cursor_position() const
{
    return lab_view ? lab_view->cursor_position() : kernel::Point2D{};
}

void CEzoDoc::track_tool_tips()
{
    CMainFrame* frame = app_.main_frame();
    if (!frame || !splitter_frame)
        return;
    const QWidget* toolbox = splitter_frame->toolbox_pane();
    const int left = toolbox->mapToGlobal(QPoint(0, 0)).x();
    // The toolbox's own scroll: the one a document stored is not put back.
    const auto* scrolled = dynamic_cast<const QAbstractScrollArea*>(toolbox);
    const int scroll_y = scrolled ? scrolled->verticalScrollBar()->value() : 0;
    frame->tool_tips().track_cursor(left, left + toolbox->width(), scroll_y);
}

void CEzoDoc::disable_readout(char letter)
{
    if (CMainFrame* frame = app_.main_frame())
        frame->readout_bar().enable_readout(letter, false);
}

void CEzoDoc::reset_info_bar_lines()
{
    apparatus::reset_info_bar_lines();
}

void CEzoDoc::set_info_text(std::string_view text)
{
    if (CMainFrame* frame = app_.main_frame())
        frame->set_info_text(text);
}

void CEzoDoc::clear_info_bar()
{
    app_.erase_info_bar_text();
    apparatus::info_bar_state.drawn_text.clear();
}

}  // namespace ui
