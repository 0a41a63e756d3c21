#include "apparatus/streams/simple_stream.h"

#include <algorithm>
#include <span>

#include "kernel/image/stream_noise.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/scene_actions.h"
#include "kernel/scheduler/scheduler.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(SimpleStream, kernel::ForegroundObject, 1);

SimpleStream::SimpleStream() = default;

SimpleStream::SimpleStream(kernel::VariableThings& lab, kernel::Point2D top, int column_width, int bottom_y)
    : ForegroundObject(&lab, kernel::foreground_depth::stream)
{
    width = column_width;
    height = std::max(top.y - bottom_y, 1);
    x = std::max(top.x - column_width / 2, 0);
    y = std::max(bottom_y, 0);
    box = kernel::BoundingBox(x, y, x + width, y + height);
    if (kernel::Scheduler* queues = lab.hooks().scheduler()) {
        auto deletion = std::make_unique<kernel::Delete_FGObj>(this);
        deletion->scene = &lab;
        queues->schedule_next_tick(std::move(deletion));
    }
}

void SimpleStream::draw(kernel::IndexedImage& target)
{
    const int left = std::max(x, 0);
    const int right = std::min(x + width, target.width());
    if (right <= left)
        return;
    const int n = right - left;
    for (int row = std::max(y, 0); row < std::min(y + height, target.height()); ++row) {
        const std::span<const std::uint8_t> texture = kernel::stream_noise.give_run(colour, n);
        const int stored = target.top_down() ? target.height() - 1 - row : row;
        std::copy_n(texture.begin(), std::min<std::size_t>(texture.size(), static_cast<std::size_t>(n)),
                    target.row(stored) + left);
    }
}

void SimpleStream::store(platform::ArchiveWriter& out) const
{
    ForegroundObject::store(out);
    out.write_u8(colour);
}

void SimpleStream::load(platform::ArchiveReader& in)
{
    ForegroundObject::load(in);
    colour = in.read_u8();
}

}  // namespace apparatus
