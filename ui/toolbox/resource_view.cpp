/*
 * Chooses the reagent group for a toolbox page, draws it, and turns presses on its buttons into
 * drags that the laboratory view carries on. show_page switches pages and on_list_choice switches
 * groups within one; both end by rebuilding the list and the amount box and showing the group. The
 * page and group are borrowed pointers, and a group's current_value keeps the amount text while no
 * box exists, so save_amount_box has to run before group_ changes or the box is deleted. dragged_
 * is the button held, while dragging_ tells whether the press still feeds moves to the laboratory
 * view. Positions are stored unscrolled: drawing subtracts scroll_position, hit tests add it.
 */
#include "ui/toolbox/resource_view.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "kernel/bodies/rigid_body.h"
#include "kernel/image/palette_indices.h"
#include "kernel/image/palette_manager.h"
#include "kernel/scene/variable_things.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "ui/app/ezo_app.h"
#include "ui/app/main_frame.h"
#include "ui/app/prompts.h"
#include "ui/bars/label_fonts.h"
#include "ui/commands/paused_around.h"
#include "ui/document/ezo_doc.h"
#include "ui/frames/splitter_frame.h"
#include "ui/graph/scope_control.h"
#include "ui/numbers/number_edit.h"
#include "ui/toolbox/concentration_dialog.h"
#include "ui/toolbox/drop_down_list.h"
#include "ui/toolbox/reagent_group.h"
#include "ui/toolbox/toolbox_panel.h"
#include "ui/toolbox/top_button_list.h"
#include "ui/tooltips/tool_tip_manager.h"
#include "ui/views/lab_view.h"

namespace ui {

namespace {

// The document's unit texts of volumes and of masses.
constexpr int volume_quantity = 4;
constexpr int mass_quantity = 5;
// The unit text stands this far right of the amount box.
constexpr int unit_offset = 8;
// The top-button numbers from which a page is not laid out by its buttons.
constexpr int first_unsized_top_button = 14;

// Reads an amount from saved text when there is no edit box to ask. Text without a number gives 0,
// and the count of characters consumed is not looked at.
double leading_number(const std::string& text)
{
    std::size_t consumed = 0;
    return platform::scan_double(platform::trim(text), consumed).value_or(0.0);
}

}  // namespace

ResourceView::ResourceView(CEzoDoc& document, QWidget* parent) : QAbstractScrollArea(parent), document_(document)
{
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    // paintEvent fills the whole viewport itself, so Qt need not fill it first.
    viewport()->setAutoFillBackground(false);
}

ResourceView::~ResourceView()
{
    // The groups outlive the view, so the one shown is hidden while there is still a view to pass
    // to it.
    hide_group();
    // Another view may have registered itself since; its entry must not be cleared.
    if (document_.toolbox == this)
        document_.toolbox = nullptr;
}

// Must run before the toolbox shows anything. graph_settings is set before show_page because
// show_page closes the panels it can reach. page_ is still null here, so show_page does not take
// this for the same page shown again, although the index equals the stored one.
void ResourceView::OnInitialUpdate()
{
    document_.toolbox = this;
    graph_settings = &document_.graph_settings();
    show_page(document_.flags().toolbox_page, false);
}

QPoint ResourceView::scroll_position() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// Gives a reference into the document's options, one slot per top button, so assigning to it
// stores the choice with the document.
int& ResourceView::remembered_entry(const TopButtonList& page)
{
    return document_.options.group_choice[static_cast<std::size_t>(page.top_button)];
}

// Leaves the old page completely before entering the new one: panels closed, amount saved, group
// hidden, then page, entry and group chosen and the widgets rebuilt. The index counts from 1, so 3
// takes pages[2], and 0 or a number past the end leaves page_ and group_ null.
void ResourceView::show_page(int index, bool reset)
{
    close_panels();
    // Writes into the old group, so it comes before group_ is cleared below.
    save_amount_box();
    // The page shown again (the first tick of a document puts it back) keeps
    // a button pressed on it: its drag goes on.
    const bool same_page = index == document_.flags().toolbox_page && page_ && !reset;
    // Compared with the stored page above before that is overwritten further down; afterwards
    // every call would look like the same page.
    ResourceButton* const kept = same_page ? dragged_ : nullptr;
    const bool kept_dragging = same_page && dragging_;
    dragged_ = nullptr;
    // A body already built from the old page stays on the pointer.
    dragging_ = carries_its_body();
    if (group_) {
        // A kept button stays pressed while its group is hidden and shown again; otherwise no
        // button may stay down on a page that is left.
        if (!kept)
            release_buttons();
        group_->hide(*this);
    }
    group_ = nullptr;
    page_ = nullptr;
    document_.flags().toolbox_page = index;
    const std::vector<TopButtonList*> pages = toolbox_pages();
    if (index > 0 && index <= static_cast<int>(pages.size()))
        page_ = pages[static_cast<std::size_t>(index - 1)];
    if (page_) {
        int& entry = remembered_entry(*page_);
        // A page without a list has one fixed group, and its slot is set to -1 to mark that no
        // entry is chosen.
        if (!page_->has_list()) {
            entry = -1;
            group_ = find_reagent_group(page_->simple_group);
        } else {
            // A choice read from a document may name no entry of this page.
            if (reset || entry < 0 || entry >= static_cast<int>(page_->entries.size()))
                entry = page_->default_entry;
            group_ = find_reagent_group(page_->entries[static_cast<std::size_t>(entry)].group);
        }
        if (group_)
            amount_is_volume = group_->amount_is_volume();
    }
    // The same page can still come back with another group if its entry changed, so the kept
    // button resumes its drag only when the new group holds it. Otherwise it is let go here, since
    // the release above was skipped for it.
    if (kept && group_ && group_->holds(*kept)) {
        pressed_ = dragged_ = kept;
        dragging_ = dragging_ || kept_dragging;
    } else if (kept) {
        kept->set_pressed(false, *this);
    }
    drop_down_.reset();
    // The box is held by a QPointer, which turns null on deletion, so the second delete in
    // build_amount_box does nothing.
    delete amount_box_;
    // A page whose list is wider than the toolbox column widens the column.
    layout(page_ && page_->has_list() && page_->list_position.x + DropDownList::button_width > viewport()->width());
    if (page_) {
        if (page_->has_list())
            build_drop_down();
        build_amount_box();
        show_current_group();
    }
    viewport()->update();
}

// The array is filled in the order of the list, so the selected index serves both. The exact
// comparison of doubles works because the marker is copied unchanged from the page's entry, never
// calculated.
double ResourceView::current_concentration() const
{
    if (!drop_down_ || drop_down_->selected < 0 || drop_down_->selected >= static_cast<int>(list_concentrations.size()))
        return 0.0;
    const double c = list_concentrations[static_cast<std::size_t>(drop_down_->selected)];
    return c == TopButtonList::custom_concentration ? custom_concentration : c;
}

bool ResourceView::has_custom_entry() const
{
    return std::find(list_concentrations.begin(), list_concentrations.end(), TopButtonList::custom_concentration) !=
           list_concentrations.end();
}

void ResourceView::show_graph_settings()
{
    // Comes before group_ is cleared, because hide_group acts on group_.
    hide_group();
    group_ = nullptr;
    if (graph_settings)
        graph_settings->open(viewport());
    layout(false);
    viewport()->update();
}

void ResourceView::show_chemical_panel()
{
    if (chemical_panel && chemical_panel->is_open())
        return;
    // Page 0 shows no group, and show_page also closes the graph's settings, so the two panels do
    // not share the column.
    show_page(0, false);
    group_ = nullptr;
    if (chemical_panel)
        chemical_panel->open(viewport());
    refresh_chemical_panel();
    // Needs the panel to be open already: layout takes its width from whichever panel is open.
    layout(true);
}

void ResourceView::refresh_chemical_panel()
{
    if (!chemical_panel || !chemical_panel->is_open())
        return;
    const kernel::RigidBody* shown = nullptr;
    // When following is on but no vessel is marked, the choice falls through to the framed body.
    if (document_.follows_marked_vessel() && document_.flags().marked_vessel)
        shown = document_.flags().marked_vessel;
    else if (const kernel::VariableThings* scene = document_.scene();
             scene && scene->framed_body && scene->framed_body->is_vessel())
        shown = scene->framed_body;
    chemical_panel->show_body(shown);
}

void ResourceView::hide_group()
{
    if (group_)
        group_->hide(*this);
}

// The box is rebuilt without saving it first; saving would put the typed text back over the
// default just restored.
void ResourceView::reset_amounts()
{
    for (ReagentGroup* group : reagent_groups())
        group->current_value = group->give_default_value();
    build_amount_box();
}

void ResourceView::layout(bool resize_frame)
{
    int a = least_size;
    int b = least_size;
    // Pages outside this condition, and those without a group, keep the least size of 100 by 100.
    // Otherwise the furthest right and lower edges of the buttons count: a right edge at 105 gives
    // a width of 113, while one at 115 would give 123 and is cut to 120.
    if (page_ && page_->top_button < first_unsized_top_button && group_) {
        for (const auto& button : group_->give_buttons()) {
            a = std::max(a, button->give_position().x + button->give_size().width);
            b = std::max(b, button->give_position().y + button->give_size().height);
        }
        a = std::min(a + page_margin, widest_page);
        b += page_margin;
        // The list is as wide as it is drawn: its arrow stays in sight.
        if (page_->has_list())
            a = std::max(a, page_->list_position.x + DropDownList::button_width + page_margin);
    }
    const bool chemical_open = chemical_panel && chemical_panel->is_open();
    const bool graph_open = graph_settings && graph_settings->is_open();
    // The graph's panel is made as wide as the column: nothing to scroll across.
    const int width = chemical_open ? chemical_panel_width : graph_open ? viewport()->width() : a;
    const int height = chemical_open || graph_open ? panel_height : b;
    // An open chemical panel claims its width even when the caller asked for no resizing. The
    // column does not go below the splitter's minimum.
    if ((chemical_open || resize_frame) && document_.splitter_frame)
        document_.splitter_frame->set_toolbox_width(std::max(width, C3WaySplitterFrame::toolbox_minimum));
    content_size_ = {width, height};
    // The range is only the part that does not fit: content 208 wide in a viewport of 150 scrolls
    // from 0 to 58, and content that fits gives 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
}

// The choice is stored before select_group runs, because build_drop_down takes its selection from
// the remembered entry and would otherwise jump back to the old one.
void ResourceView::on_list_choice()
{
    if (!drop_down_ || !page_)
        return;
    const int chosen = std::clamp(drop_down_->selected, 0, static_cast<int>(page_->entries.size()) - 1);
    remembered_entry(*page_) = chosen;
    if (list_concentrations[static_cast<std::size_t>(chosen)] == TopButtonList::custom_concentration)
        ask_custom_concentration();
    dragged_ = nullptr;
    dragging_ = carries_its_body();
    if (group_) {
        group_->hide(*this);
        // group_ is still the old group here, so the typed amount goes to the group it was typed
        // for.
        save_amount_box();
    }
    ReagentGroup* chosen_group = find_reagent_group(page_->entries[static_cast<std::size_t>(chosen)].group);
    // select_group uses its argument at once and must not receive null.
    if (!chosen_group)
        ::fatal_error("Button group not found");
    select_group(chosen_group);
}

// The dialog runs its own event loop, in which the laboratory's timer would keep ticking, so the
// timer is stopped around it. It is started again only if it was running, so a paused laboratory
// stays paused.
void ResourceView::ask_custom_concentration()
{
    LabView* lab = document_.lab_view;
    const bool was_running = lab && lab->timer().isActive();
    if (lab)
        lab->timer().stop();
    ConcentrationDialog dialog(window(), normal_label_font(), custom_concentration);
    dialog.exec();
    custom_concentration = dialog.value();
    if (lab && was_running)
        lab->timer().start(LabView::timer_period_ms);
}

// Needs a group that is not null and a page_ with a list, since build_drop_down reads the page
// without checking. The caller hides the old group and saves its amount.
void ResourceView::select_group(ReagentGroup* group)
{
    group_ = group;
    amount_is_volume = group_->amount_is_volume();
    build_drop_down();
    build_amount_box();
    show_current_group();
    viewport()->update();
}

void ResourceView::build_drop_down()
{
    drop_down_ = std::make_unique<DropDownList>(page_->list_position);
    // Clears what the previous page left, so slots past this page's entries hold 0. The loop stops
    // at the array's ten slots even if the page has more entries.
    list_concentrations.fill(0.0);
    for (std::size_t i = 0; i < page_->entries.size() && i < list_concentrations.size(); ++i) {
        drop_down_->add_entry(page_->entries[i].text);
        list_concentrations[i] = page_->entries[i].concentration;
    }
    drop_down_->selected = remembered_entry(*page_);
}

// Replaces the box with one filled from the group's current_value. Text in the old box is lost
// unless save_amount_box ran first, and a group without a box leaves amount_box_ null.
void ResourceView::build_amount_box()
{
    delete amount_box_;
    if (!group_ || !group_->has_amount_box())
        return;
    const QPoint scroll = scroll_position();
    const kernel::Point2D at = group_->give_amount_box_position();
    auto* box = new NumberEdit(viewport(), at.x - scroll.x(), at.y - scroll.y(), group_->give_amount_box_width() + 3,
                               group_->give_amount_box_height(), normal_label_font(), group_->current_value);
    // A box without the marker is dropped, and chosen_amount then reads the group's saved text
    // instead.
    if (box->live != NumberEdit::live_marker) {
        delete box;
        return;
    }
    amount_box_ = box;
}

void ResourceView::save_amount_box()
{
    if (amount_box_ && group_ && group_->has_amount_box())
        group_->current_value = amount_box_->text().toStdString();
}

void ResourceView::show_current_group()
{
    if (!group_)
        return;
    const QPoint scroll = scroll_position();
    group_->show(scroll.x(), scroll.y(), *this, page_);
}

void ResourceView::close_panels()
{
    for (ToolboxPanel* panel : {graph_settings, static_cast<ToolboxPanel*>(chemical_panel)})
        if (panel && panel->is_open())
            panel->close();
}

// Goes by each button's own state rather than by dragged_, so it also lets go of a button that
// dragged_ no longer names.
void ResourceView::release_buttons()
{
    if (!group_)
        return;
    for (const auto& button : group_->give_buttons())
        if (button->give_state() == ResourceButton::pressed)
            button->set_pressed(false, *this);
}

QWidget* ResourceView::panel_parent()
{
    return viewport();
}

void ResourceView::redraw()
{
    viewport()->update();
}

std::optional<double> ResourceView::chosen_amount() const
{
    if (!group_ || !group_->has_amount_box())
        return std::nullopt;
    // While the list is open the box is deleted, so the amount comes from the text saved at that
    // moment.
    if (amount_box_)
        return amount_box_->give_value();
    return leading_number(group_->current_value);
}

void ResourceView::show_message(std::string_view text)
{
    // The pause lasts as long as this object, so it has to be a named local that outlives the
    // message.
    PausedAround paused(document_, true);
    prompts().show_message(std::string(text));
}

void ResourceView::show_status(std::string_view text)
{
    if (CMainFrame* frame = document_.app().main_frame())
        frame->show_status(text);
}

// Returns 0 when there is no main frame, in which case nothing was registered.
int ResourceView::add_tool_tip(int left, int top, int right, int bottom, std::string text)
{
    CMainFrame* frame = document_.app().main_frame();
    return frame ? frame->tool_tips().add_region(viewport(), left, top, right, bottom, std::move(text)) : 0;
}

void ResourceView::remove_tool_tip(int id)
{
    if (CMainFrame* frame = document_.app().main_frame())
        frame->tool_tips().remove_region(id);
}

bool ResourceView::bubbles_in_words() const
{
    return document_.options.bubbles_formulae == 0;
}

int ResourceView::document_option_c() const
{
    return document_.options.option_c;
}

void ResourceView::draw_button(const ResourceButton& button)
{
    const kernel::Point2D at = button.give_position();
    const ButtonSize size = button.give_size();
    // repaint draws before it returns, where update would wait for the event loop. The extra pixel
    // takes in the far edge: a button at x 10 that is 40 wide is redrawn from 10 through 50.
    viewport()->repaint(QRect(QPoint(at.x, at.y) - scroll_position(), QSize(size.width + 1, size.height + 1)));
}

kernel::RigidBody* ResourceView::create_dragged_body(kernel::VariableThings& scene, int x, int y)
{
    return dragged_ ? dragged_->create_body(scene, x, y, *this) : nullptr;
}

// dragging_ is not simply cleared: if the laboratory view still carries the body, later moves of
// the same press must keep reaching it.
void ResourceView::drag_finished()
{
    release_buttons();
    pressed_ = nullptr;
    dragged_ = nullptr;
    dragging_ = carries_its_body();
    viewport()->update();
}

bool ResourceView::carries_its_body() const
{
    return document_.lab_view && document_.lab_view->carries_body_of(*this);
}

// The list is painted last so that, when open, it lies over the buttons and the unit text.
void ResourceView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // The buttons' faces are drawn in the palette's button face: so is the
    // ground they stand on.
    painter.fillRect(viewport()->rect(),
                     QColor::fromRgb(0xFF000000u | kernel::palette_manager.rgb_of(kernel::palette_index::button_face)));
    const QPoint scroll = scroll_position();
    const QFont& font = normal_label_font();
    if (group_ && document_.scene())
        group_->draw(painter, scroll, event->rect(), font, *document_.scene(), *this);
    if (group_ && group_->has_amount_box()) {
        const kernel::Point2D at = group_->give_amount_box_position();
        painter.setFont(font);
        painter.setPen(Qt::black);
        const std::string unit = document_.unit_label(group_->shows_volume_unit() ? volume_quantity : mass_quantity);
        // The group gives the lower edge of the box as its y, so the height is taken off to find
        // the top.
        const QPoint corner(at.x + group_->give_amount_box_width() - scroll.x() + unit_offset,
                            at.y - group_->give_amount_box_height() - scroll.y() + 2);
        painter.drawText(QRect(corner, QSize(width(), group_->give_amount_box_height())), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(unit));
    }
    if (drop_down_)
        drop_down_->draw(painter, scroll, font);
}

void ResourceView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint scroll = scroll_position();
    if (drop_down_) {
        // The list gets the press first. No value means the press was not for it, true that the
        // press closed it, and false that it is now open.
        if (const std::optional<bool> closed = drop_down_->press(event->pos(), scroll)) {
            if (*closed) {
                build_amount_box();
                show_current_group();
            } else {
                // The amount box is a child widget and would cover the list painted on the
                // viewport, so it is saved and removed while the list is open.
                hide_group();
                save_amount_box();
                delete amount_box_;
            }
            viewport()->update();
            return;
        }
    }
    const QPoint at = event->pos() + scroll;
    if (kernel::VariableThings* scene = document_.scene(); scene && scene->framed_body)
        scene->end_drag(true);
    if (!page_ || !group_)
        return;
    pressed_ = nullptr;
    dragged_ = nullptr;
    // The loop does not stop at the first hit: where buttons overlap, the last one becomes
    // pressed_, and the next loop releases the others along with any button left down by an
    // earlier press.
    for (const auto& button : group_->give_buttons()) {
        if (button->contains({at.x(), at.y()})) {
            button->set_pressed(true, *this);
            pressed_ = dragged_ = button.get();
            if (CMainFrame* frame = document_.app().main_frame()) {
                frame->tool_tips().hide_tip();
                frame->tool_tips().show_tip();
            }
        }
    }
    for (const auto& button : group_->give_buttons())
        if (button.get() != pressed_ && button->give_state() == ResourceButton::pressed)
            button->set_pressed(false, *this);
    dragging_ = dragged_ != nullptr;
}

void ResourceView::mouseMoveEvent(QMouseEvent* event)
{
    if (drop_down_ && drop_down_->is_open()) {
        drop_down_->track(event->pos(), scroll_position());
        viewport()->update();
    }
    // Once the body is built the button is let go, but the press still holds
    // the pointer: the body follows its moves.
    if (dragging_ && (dragged_ || carries_its_body()) && (event->buttons() & Qt::LeftButton) && document_.lab_view)
        document_.lab_view->toolbox_drag_move(*this, event->globalPosition().toPoint(), event->buttons(),
                                              event->modifiers());
}

void ResourceView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (drop_down_ && drop_down_->release(event->pos(), scroll_position())) {
        // The old group's box is restored first, so a release without a new choice leaves
        // everything as before. With a new choice, on_list_choice then swaps the group.
        if (!drop_down_->is_open())
            build_amount_box();
        viewport()->update();
        show_current_group();
        if (drop_down_->selection_changed())
            on_list_choice();
        return;
    }
    // Released over the toolbox, the button stays pressed: the next move into
    // the laboratory still builds it.
    const bool over_toolbox = rect().contains(mapFromGlobal(event->globalPosition().toPoint()));
    if (dragging_ && ((dragged_ && !over_toolbox) || carries_its_body()) && document_.lab_view) {
        // Cleared before the call so that moves arriving during it are not passed on, and again
        // below because drag_finished may have set it from carries_its_body.
        dragging_ = false;
        document_.lab_view->toolbox_drag_release(*this, event->globalPosition().toPoint(), event->buttons(),
                                                 event->modifiers());
    }
    dragging_ = false;
}

void ResourceView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layout(false);
}

// Repainting moves all that is painted, but the amount box is a widget and has to be moved by
// hand. With its lower edge at 200, a height of 20 and a scroll of 50, its top goes to 130.
void ResourceView::scrollContentsBy(int, int)
{
    const QPoint scroll = scroll_position();
    document_.panes.resource_view_scroll = {scroll.x(), scroll.y()};
    if (amount_box_ && group_) {
        const kernel::Point2D at = group_->give_amount_box_position();
        amount_box_->move(at.x - scroll.x(), at.y - group_->give_amount_box_height() - scroll.y());
    }
    viewport()->update();
}

}  // namespace ui
