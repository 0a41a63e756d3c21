#pragma once
// Spin buttons whose steps grow the longer one is held: the graph panel's
// and the number boxes'. A delta below zero is the up arrow, as the spin
// control reports it.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <QWidget>

class QToolButton;

namespace ui {

class AcceleratingSpin : public QWidget {
public:
    // The graph panel's: 2 after 2 s held, 3 after 5 s, 4 after 8 s, 5 after 12 s.
    static constexpr std::int64_t graph_held_limits[] = {2000, 5000, 8000, 12000};
    // A number box's: 2 after 2 s held, 3 after 5 s.
    static constexpr std::int64_t number_held_limits[] = {2000, 5000};

    // held_limits: the milliseconds held up to which each acceleration holds.
    AcceleratingSpin(QWidget* parent, std::span<const std::int64_t> held_limits);

    // 1 while not held, then one more past each held limit.
    int acceleration() const;
    QToolButton& up() const { return *up_; }
    QToolButton& down() const { return *down_; }

    // Each press and each repeat while held.
    std::function<void(int delta)> on_delta;
    // The millisecond clock when the button went down; 0 while it is up.
    std::int64_t pressed_at = 0;

private:
    std::vector<std::int64_t> held_limits_;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace ui
