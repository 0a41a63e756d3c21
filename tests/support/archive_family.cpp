#include "support/archive_family.h"

namespace test_support {

QV_IMPLEMENT_ABSTRACT(Shape, platform::Persistent);
QV_IMPLEMENT_PERSISTENT(Sample, Shape, 1);
QV_IMPLEMENT_PERSISTENT(Group, Shape, 1);
QV_IMPLEMENT_PERSISTENT(Stranger, platform::Persistent, 3);

void Shape::store(platform::ArchiveWriter& out) const
{
    out.write_string(name);
}

void Shape::load(platform::ArchiveReader& in)
{
    name = in.read_string();
}

void Sample::store(platform::ArchiveWriter& out) const
{
    Shape::store(out);
    out.write_u8(u8);
    out.write_u16(u16);
    out.write_u32(u32);
    out.write_u64(u64);
    out.write_i8(i8);
    out.write_i16(i16);
    out.write_i32(i32);
    out.write_i64(i64);
    out.write_bool(flag);
    out.write_float(f);
    out.write_double(d);
    out.write_count(raw.size());
    out.write_bytes(raw);
}

void Sample::load(platform::ArchiveReader& in)
{
    Shape::load(in);
    u8 = in.read_u8();
    u16 = in.read_u16();
    u32 = in.read_u32();
    u64 = in.read_u64();
    i8 = in.read_i8();
    i16 = in.read_i16();
    i32 = in.read_i32();
    i64 = in.read_i64();
    flag = in.read_bool();
    f = in.read_float();
    d = in.read_double();
    raw.resize(in.read_count());
    in.read_bytes(raw);
}

void Group::store(platform::ArchiveWriter& out) const
{
    Shape::store(out);
    out.write_count(children.size());
    for (const auto& child : children)
        out.write_object(child.get());
    out.write_object(peer);
    out.write_object(parent);
}

void Group::load(platform::ArchiveReader& in)
{
    Shape::load(in);
    std::size_t n = in.read_count(4);
    for (std::size_t i = 0; i < n; ++i)
        children.push_back(in.take_object<Shape>());
    peer = in.read_object<Shape>();
    parent = in.read_object<Group>();
}

}  // namespace test_support
