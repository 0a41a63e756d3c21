#include "kernel/connections/rubber_fgo.h"

#include <algorithm>

#include "kernel/connections/connection.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(RubberFGO, ForegroundObject, 1);

RubberFGO::RubberFGO(VariableThings* scene, Point2D a, Point2D b)
    : ForegroundObject(scene, foreground_depth::rubber_line), a(a), b(b)
{
    box = BoundingBox(std::min(a.x, b.x) - 2, std::min(a.y, b.y) - 2, std::max(a.x, b.x) + 2,
                      std::max(a.y, b.y) + 2);
    x = box.min_x;
    y = box.min_y;
    width = box.max_x - x + 1;
    height = box.max_y - y + 1;
}

RubberFGO::~RubberFGO()
{
    if (connection)
        connection->forget_rubber(this);
}

void RubberFGO::show(IndexedImage& target)
{
    saved_background =
        std::make_unique<IndexedImage>(IndexedImage::copy_area(target, x, y + height - 1, x + width - 1, y));
    const int max_x = (scene ? scene->lab_width() : target.width()) - edge_margin - 1;
    const int max_y = (scene ? scene->lab_height() : target.height()) - edge_margin - 1;
    auto inside = [](int v, int high) { return std::min(std::max(v, edge_margin), high); };
    target.draw_line(inside(a.x, max_x), inside(a.y, max_y), inside(b.x, max_x), inside(b.y, max_y), line_colour, 1,
                     2000);
}

void RubberFGO::store(platform::ArchiveWriter& out) const
{
    ForegroundObject::store(out);
    write_point(out, a);
    write_point(out, b);
}

void RubberFGO::load(platform::ArchiveReader& in)
{
    ForegroundObject::load(in);
    a = read_near_point(in, "A rubber line's end far from the laboratory");
    b = read_near_point(in, "A rubber line's end far from the laboratory");
}

}  // namespace kernel
