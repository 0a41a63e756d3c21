#pragma once
// What the document's commands ask of the panes that show the toolbox. The
// document holds none until those panes exist; the commands then do the rest
// of their work and leave those parts out.

class QWidget;

namespace ui {

class ToolboxPanels {
public:
    virtual ~ToolboxPanels() = default;
    // A category page (0 none, 1..12), with its list's default entry when
    // default_choice is set.
    virtual void show_page(int page, bool default_choice) = 0;
    // The chemical information panel, opened unless it is open already.
    virtual void open_chemical_panel() = 0;
    // The widget the graph's settings panel is made in.
    virtual QWidget* panel_parent() = 0;
    virtual void redraw() = 0;
};

}  // namespace ui
