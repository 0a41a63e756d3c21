#pragma once
// The graph panel's spin buttons: the longer one is held, the larger the
// steps it asks for. A delta below zero is the up arrow, as the spin
// control reports it.

#include <cstdint>
#include <functional>

#include <QWidget>

class QToolButton;

namespace ui {

class AcceleratingSpin final : public QWidget {
public:
    explicit AcceleratingSpin(QWidget* parent);

    // 1 while not held; 2 after 2 s held, 3 after 5 s, 4 after 8 s, 5 after 12 s.
    int acceleration() const;
    QToolButton& up() const { return *up_; }
    QToolButton& down() const { return *down_; }

    // Each press and each repeat while held.
    std::function<void(int delta)> on_delta;
    // The millisecond clock when the button went down; 0 while it is up.
    std::int64_t pressed_at = 0;

private:
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace ui
