#pragma once
// The pointer a playing movie draws over the main window where its replayed
// mouse events fall, since replaying moves no real pointer. Its top-left
// corner is the arrow's tip; it takes no input of its own.

#include <QWidget>

namespace ui {

class FakePointer final : public QWidget {
public:
    explicit FakePointer(QWidget* frame);
    // The tip at a point relative to the main window.
    void point_at(QPoint at);
    QPoint tip() const { return pos(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
