#include "ui/frames/splitter_frame.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QSplitter>

#include "ui/document/ezo_doc.h"
#include "ui/graph/scope.h"
#include "ui/toolbox/resource_view.h"
#include "ui/views/lab_view.h"

namespace ui {

namespace {

// A splitter pane's ideal size: the first pane gets it, the rest of the
// splitter the other, and the other at least rest_minimum. Asked for more
// than there is, the first pane takes what there is beyond that.
void set_first_pane(QSplitter& splitter, int ideal, int minimum, int rest_minimum)
{
    const int size = splitter.orientation() == Qt::Horizontal ? splitter.width() : splitter.height();
    QWidget* first = splitter.widget(0);
    if (splitter.orientation() == Qt::Horizontal)
        first->setMinimumWidth(minimum);
    else
        first->setMinimumHeight(minimum);
    splitter.setSizes({ideal, std::max(rest_minimum, size - ideal - splitter.handleWidth())});
}

}  // namespace

C3WaySplitterFrame::C3WaySplitterFrame(CEzoDoc& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setFocusPolicy(Qt::StrongFocus);
}

C3WaySplitterFrame::~C3WaySplitterFrame()
{
    if (document_.splitter_frame == this)
        document_.splitter_frame = nullptr;
}

bool C3WaySplitterFrame::OnCreateClient()
{
    document_.splitter_frame = this;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setObjectName(QStringLiteral("laboratory_frame"));
    outer_splitter_ = new QSplitter(Qt::Horizontal, this);
    outer_splitter_->setObjectName(QStringLiteral("columns"));
    outer_splitter_->setChildrenCollapsible(false);
    layout->addWidget(outer_splitter_);
    inner_splitter_ = new QSplitter(Qt::Vertical, outer_splitter_);
    inner_splitter_->setObjectName(QStringLiteral("rows"));
    toolbox_ = new ResourceView(document_);
    toolbox_->setObjectName(QStringLiteral("toolbox"));
    lab_ = new LabView(document_, nullptr);
    lab_->setObjectName(QStringLiteral("laboratory"));
    graph_ = new CScope(document_, nullptr);
    graph_->setObjectName(QStringLiteral("graph"));
    toolbox_->resize(document_.panes.resource_view_size.first, document_.panes.resource_view_size.second);
    lab_->resize(document_.panes.lab_view_size.first, document_.panes.lab_view_size.second);
    graph_->resize(document_.panes.graph_view_size.first, document_.panes.graph_view_size.second);
    outer_splitter_->insertWidget(0, toolbox_);
    inner_splitter_->addWidget(lab_);
    inner_splitter_->addWidget(graph_);
    outer_splitter_->setStretchFactor(0, 0);
    outer_splitter_->setStretchFactor(1, 1);
    set_first_pane(*outer_splitter_, initial_toolbox_width, toolbox_minimum, toolbox_minimum);
    document_.lab_view = lab_;
    lab_->setFocus();
    graph_->setMinimumHeight(0);
    inner_splitter_->setSizes({1000, 0});
    return true;
}

void C3WaySplitterFrame::ActivateFrame()
{
    lab_->OnInitialUpdate();
    toolbox_->OnInitialUpdate();
    document_.set_window_active(true);
}

void C3WaySplitterFrame::deactivate()
{
    lab_->timer().stop();
    document_.set_window_active(false);
}

void C3WaySplitterFrame::set_pane_sizes(int toolbox_width, int laboratory_height)
{
    set_first_pane(*outer_splitter_, toolbox_width, toolbox_minimum, toolbox_minimum);
    // The graph may have no height at all.
    set_first_pane(*inner_splitter_, laboratory_height, laboratory_minimum, 0);
}

void C3WaySplitterFrame::set_toolbox_width(int width)
{
    set_first_pane(*outer_splitter_, width, toolbox_minimum, toolbox_minimum);
}

QWidget* C3WaySplitterFrame::toolbox_pane() const
{
    return toolbox_;
}

bool C3WaySplitterFrame::show_graph_pane()
{
    const QList<int> heights = inner_splitter_->sizes();
    if (heights.value(1) > graph_shown_height - 1)
        return false;
    lab_->setMinimumHeight(0);
    inner_splitter_->setSizes({std::max(0, heights.value(0) + heights.value(1) - graph_shown_height),
                               graph_shown_height});
    return true;
}

void C3WaySplitterFrame::report_pane_sizes(PaneLayout& panes) const
{
    // The splitters know the sizes they gave, laid out or not.
    const QList<int> columns = outer_splitter_->sizes();
    const QList<int> rows = inner_splitter_->sizes();
    panes.resource_view_size = {columns.value(0), outer_splitter_->height()};
    panes.lab_view_size = {columns.value(1), rows.value(0)};
    panes.graph_view_size = {columns.value(1), rows.value(1)};
    const QPoint scroll = lab_->scroll_position();
    panes.lab_view_scroll = {scroll.x(), scroll.y()};
}

void C3WaySplitterFrame::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    on_focus();
}

void C3WaySplitterFrame::on_focus()
{
    // The reagent groups of the toolbox follow the document in focus.
    current_document = &document_;
}

}  // namespace ui
