#include "kernel/rigid_body_list.h"

#include "kernel/rigid_body.h"

namespace kernel {

void write_body_list(platform::ArchiveWriter& out, const RigidBodyList& list)
{
    out.write_i32(static_cast<std::int32_t>(list.items.size()));
    for (const RigidBody* body : list.items)
        out.write_object(body);
    out.write_i32(list.cursor);
    out.write_i32(list.spare);
}

void read_body_list(platform::ArchiveReader& in, RigidBodyList& list)
{
    const std::int32_t count = in.read_i32();
    // Every reference takes at least its four-byte tag.
    if (count < 0 || static_cast<std::size_t>(count) > in.remaining() / 4)
        in.fail("Bad count of a body list");
    list.items.clear();
    list.items.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        RigidBody* body = in.read_object<RigidBody>();
        if (!body)
            in.fail("Empty entry in a body list");
        list.items.push_back(body);
    }
    list.cursor = in.read_i32();
    if (list.cursor < 0 || list.cursor > count)
        in.fail("Bad cursor of a body list");
    list.spare = in.read_i32();
}

}  // namespace kernel
