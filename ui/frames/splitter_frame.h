#pragma once
// The document's frame inside the main window: the toolbox in a column on the
// left and, on the right, the laboratory above the graph. It tells the
// document which panes it has and pauses the simulation while it does not
// show its document.

#include <QWidget>

class QSplitter;

namespace ui {

class CEzoDoc;
class LabView;
class ResourceView;
struct PaneLayout;

class C3WaySplitterFrame final : public QWidget {
public:
    static constexpr int initial_toolbox_width = 120;
    static constexpr int toolbox_minimum = 50;
    static constexpr int laboratory_minimum = 30;
    static constexpr int graph_shown_height = 120;
    // A laboratory row this high takes the whole right side: the graph is
    // hidden.
    static constexpr int whole_height = 2000;

    C3WaySplitterFrame(CEzoDoc& document, QWidget* parent);
    ~C3WaySplitterFrame() override;

    // The panes, with the toolbox's width and the laboratory over the whole
    // right side; false when a pane cannot be made.
    bool OnCreateClient();
    // The first showing: the laboratory's initial update, and the frame
    // active.
    void ActivateFrame();
    // The document goes or is replaced: the simulation stands still.
    void deactivate();

    void set_pane_sizes(int toolbox_width, int laboratory_height);
    void set_toolbox_width(int width);
    // Gives the graph 120 pixels unless it already has them.
    bool show_graph_pane();

    // The panes' sizes and the laboratory's scroll, as the document keeps
    // them.
    void report_pane_sizes(PaneLayout& panes) const;

    // The focus came to this frame's document. The toolbox's reagent groups
    // hide and show through this hook.
    void on_focus();

    CEzoDoc& document() const { return document_; }
    QSplitter* outer_splitter() const { return outer_splitter_; }
    QSplitter* inner_splitter() const { return inner_splitter_; }
    QWidget* toolbox_pane() const;
    ResourceView* resource_view() const { return toolbox_; }
    LabView* lab_pane() const { return lab_; }
    QWidget* graph_pane() const { return graph_; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    CEzoDoc& document_;
    QSplitter* outer_splitter_ = nullptr;
    QSplitter* inner_splitter_ = nullptr;
    ResourceView* toolbox_ = nullptr;
    LabView* lab_ = nullptr;
    QWidget* graph_ = nullptr;
};

}  // namespace ui
