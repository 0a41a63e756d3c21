#include "ui/numbers/accelerating_spin.h"

#include <tuple>

#include <QToolButton>
#include <QVBoxLayout>

#include "platform/clock.h"

namespace ui {

AcceleratingSpin::AcceleratingSpin(QWidget* parent, std::span<const std::int64_t> held_limits)
    : QWidget(parent), held_limits_(held_limits.begin(), held_limits.end()), up_(new QToolButton(this)),
      down_(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto [button, arrow, delta] : {std::tuple{up_, Qt::UpArrow, -1}, std::tuple{down_, Qt::DownArrow, 1}}) {
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        layout->addWidget(button);
        // A held button repeats its press and release; only the first press
        // and the real release count.
        connect(button, &QToolButton::pressed, this, [this] {
            if (pressed_at == 0)
                pressed_at = platform::millisecond_clock();
        });
        connect(button, &QToolButton::released, this, [this, b = button] {
            if (!b->isDown())
                pressed_at = 0;
        });
        connect(button, &QToolButton::clicked, this, [this, d = delta] {
            if (on_delta)
                on_delta(d);
        });
    }
}

int AcceleratingSpin::acceleration() const
{
    if (pressed_at == 0)
        return 1;
    const std::int64_t held = platform::millisecond_clock() - pressed_at;
    int level = 1;
    for (const std::int64_t limit : held_limits_) {
        if (held <= limit)
            return level;
        ++level;
    }
    return level;
}

}  // namespace ui
