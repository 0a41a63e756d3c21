#pragma once
// The laboratory view puts down the body it holds at a laboratory point. A
// point outside the laboratory throws the body away together with the bodies
// attached to it; the Delete command drops there.

#include "kernel/scheduler/action.h"

namespace ui {

class Mouse_Drop final : public kernel::Action {
    QV_DECLARE_PERSISTENT()
public:
    Mouse_Drop() = default;
    Mouse_Drop(int x, int y) : x(x), y(y) {}

    void perform() override;
    bool is_urgent() const override { return true; }
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    int x = 0;
    int y = 0;
};

}  // namespace ui
