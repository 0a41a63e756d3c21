#pragma once
// A panel the toolbox column shows in place of its page: the graph's
// settings or the chemical information. The toolbox opens it in its own
// window, asks whether it is open, and closes it when a page is shown again.

class QWidget;

namespace ui {

class ToolboxPanel {
public:
    virtual ~ToolboxPanel() = default;
    // Makes the panel's widgets in parent; false when they cannot be made.
    virtual bool open(QWidget* parent) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
};

}  // namespace ui
