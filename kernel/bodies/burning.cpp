#include "kernel/bodies/burning.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/geometry/random_below.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/scene/ui_hooks.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(Burning, ForegroundObject, 1);

namespace {

int random_to(int n)
{
    return static_cast<int>(random_below(static_cast<std::uint32_t>(n)));
}

}  // namespace

Burning::Burning(VariableThings* scene) : ForegroundObject(scene, burning_depth) {}

Burning::Burning() = default;

Burning::~Burning()
{
    alive = 0;
    if (scene)
        scene->invalidate(box, false);
}

void Burning::set_line(Point2D p1, Point2D p2, std::uint8_t top, std::uint8_t bottom, int new_flame_height,
                       int new_taper_height)
{
    if (flame_height != 0 && scene)
        scene->invalidate(box, false);
    top_colour = top;
    bottom_colour = bottom;
    if (new_flame_height >= 0)
        flame_height = new_flame_height;
    if (new_taper_height >= 0)
        taper_height = new_taper_height;
    width = std::abs(p1.x - p2.x) + 1;
    height = flame_height + std::abs(p1.y - p2.y) + taper_height;
    x = std::min(p1.x, p2.x);
    y = std::min(p1.y, p2.y);
    taper = Ratio(static_cast<std::int32_t>(static_cast<std::int64_t>(taper_height) * 65536 / (width / 2 + 1)));
    const Point2D left = p1.x < p2.x ? p1 : p2;
    const Point2D right = p1.x < p2.x ? p2 : p1;
    left_height = left.y - y;
    slope = Ratio(static_cast<std::int32_t>(static_cast<std::int64_t>(right.y - left.y) * 65536 / width));
    box.min_x = x;
    box.min_y = y;
    box.max_x = x + width;
    box.max_y = y + height;
    if (scene)
        scene->invalidate(box, false);
}

bool Burning::flames_shown() const
{
    if (!scene || flame_height < least_drawn_height)
        return false;
    UiHooks& hooks = scene->hooks();
    if (hooks.flags().pause_mask & pause_user)
        return false;
    const Scheduler* scheduler = hooks.scheduler();
    return !scheduler || scheduler->running;
}

void Burning::draw(IndexedImage& target)
{
    if (!flames_shown())
        return;
    scene->invalidate(box, false);
    const int y0 = std::max(y, 0);
    const int first = std::max(x, 0);
    const int last = std::min(x + width, target.width()) - 1;
    const int visible = std::min(y0 + height, target.height()) - y0;
    int t = random_to(flame_height - 2) + 2;
    int v = random_to(11) - 6;
    for (int i = first; i <= last; ++i) {
        const int o = std::clamp(v + random_to(5) - 3, -5, 5);
        v = o;
        t += o;
        if (t < 2) {
            t = 2;
            v = std::abs(o);
        }
        if (t > flame_height - 1) {
            t = flame_height - 1;
            v = -std::abs(o);
        }
        const int m = slope.scale(i - x);
        const int k = std::min(x + width - i, i - x);
        const int n = std::min(taper.scale(k) + t, left_height + m + visible);
        const int base = y0 + left_height + m;
        if (n >= 2) {
            target.fill_rect(i, base, i, base + n / 2 - 1, bottom_colour);
            target.fill_rect(i, base + n / 2, i, base + n - 1, top_colour);
        } else if (n > 0) {
            target.fill_rect(i, base, i, base + n - 1, top_colour);
        }
    }
}

void Burning::leave_foreground()
{
    if (!on_list)
        return;
    scene->remove_foreground(this);
    on_list = 0;
}

void Burning::join_foreground()
{
    if (on_list)
        return;
    scene->add_foreground(this);
    on_list = 1;
}

void Burning::store(platform::ArchiveWriter& out) const
{
    ForegroundObject::store(out);
    out.write_i32(left_height);
    out.write_i32(slope);
    out.write_i32(taper);
    out.write_u8(top_colour);
    out.write_u8(bottom_colour);
    out.write_i32(flame_height);
    out.write_i32(taper_height);
    out.write_i32(on_list);
}

void Burning::load(platform::ArchiveReader& in)
{
    ForegroundObject::load(in);
    left_height = in.read_i32();
    slope = Ratio(in.read_i32());
    taper = Ratio(in.read_i32());
    top_colour = in.read_u8();
    bottom_colour = in.read_u8();
    flame_height = in.read_i32();
    taper_height = in.read_i32();
    on_list = in.read_i32();
    alive = live_tag;
    if (scene)
        scene->invalidate_area(0, scene->lab_height(), scene->lab_width(), 0, false);
}

}  // namespace kernel
