#include "kernel/connections/bus_ends.h"

#include "chemistry/database/data_file.h"
#include "kernel/scheduler/apparatus_hosts.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(BusEnds, ConnectionPoints, 1);

namespace {

BoundingBox tip_box(Point2D p)
{
    return {p.x - 1, p.y - 1, p.x + 1, p.y + 1};
}

}  // namespace

BusEnds::BusEnds(chemistry::DataFile& in)
{
    in.expect_identifier("NBEnds");
    const int n = in.read_int();
    if (n < 0 || n > max_ends)
        in.fatal_error("Too many business ends");
    count = n;
    for (int i = 0; i < count; ++i) {
        BEnd& end = ends[static_cast<std::size_t>(i)];
        in.expect_identifier("=BEnd");
        end.model_position.x = in.read_long();
        end.model_position.y = in.read_long();
        end.position = end.model_position;
        end.box = tip_box(end.position);
    }
}

BusEnds::BusEnds(const BusEnds& prototype) : count(prototype.count)
{
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const BEnd& from = prototype.ends[i];
        BEnd& to = ends[i];
        to.reserved = from.reserved;
        to.position = from.position;
        to.model_position = from.model_position;
        to.box = from.box;
        to.incomp = from.incomp;
    }
}

std::unique_ptr<ConnectionPoints> BusEnds::copy_for(RigidBody&) const
{
    return std::make_unique<BusEnds>(*this);
}

void BusEnds::place(const Transform2D& transform, Angle)
{
    for (int i = 0; i < count; ++i) {
        BEnd& end = ends[static_cast<std::size_t>(i)];
        end.position = transform.apply(end.model_position);
        end.box = tip_box(end.position);
    }
}

void BusEnds::forget_incomp(const IncompHost* incomp)
{
    for (BEnd& end : ends)
        if (end.incomp == incomp)
            end.incomp = nullptr;
}

void BusEnds::store(platform::ArchiveWriter& out) const
{
    out.write_i32(count);
    for (int i = 0; i < count; ++i) {
        const BEnd& end = ends[static_cast<std::size_t>(i)];
        out.write_i32(end.reserved);
        write_point(out, end.position);
        write_point(out, end.model_position);
        write_bounding_box(out, end.box);
        // A document never refers to deleted contents.
        out.write_object(end.incomp && end.incomp->is_live() ? end.incomp : nullptr);
        out.write_object(end.stuff.get());
    }
}

void BusEnds::load(platform::ArchiveReader& in)
{
    const std::int32_t n = in.read_i32();
    if (n < 0 || n > max_ends)
        in.fail("Too many business ends");
    count = n;
    for (int i = 0; i < count; ++i) {
        BEnd& end = ends[static_cast<std::size_t>(i)];
        end.reserved = in.read_i32();
        end.position = read_point(in);
        end.model_position = read_point(in);
        end.box = read_bounding_box(in);
        end.incomp = in.read_object<IncompHost>();
        end.stuff = in.take_object<chemistry::Stuff>();
    }
}

}  // namespace kernel
