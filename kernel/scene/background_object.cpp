#include "kernel/scene/background_object.h"

namespace kernel {

QV_IMPLEMENT_ABSTRACT(BackgroundObject, platform::Persistent);

BackgroundObject::BackgroundObject(int depth) : depth(depth) {}

bool BackgroundObject::pick(Point2D, int)
{
    return false;
}

bool BackgroundObject::click(Point2D, int)
{
    return false;
}

void BackgroundObject::store(platform::ArchiveWriter& out) const
{
    out.write_i32(depth);
    write_bounding_box(out, box);
    out.write_i16(kind);
    out.write_i32(transient);
}

void BackgroundObject::load(platform::ArchiveReader& in)
{
    depth = in.read_i32();
    box = read_near_box(in, "Bad box of a drawing");
    kind = in.read_i16();
    transient = in.read_i32();
}

}  // namespace kernel
