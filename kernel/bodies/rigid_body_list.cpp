#include "kernel/bodies/rigid_body_list.h"

#include <algorithm>

#include "kernel/bodies/rigid_body.h"
#include "platform/messages.h"

namespace kernel {

namespace {

// A list read from a document has room for at least this many bodies.
constexpr std::size_t min_read_capacity = 2;

}  // namespace

RigidBody* RigidBodyList::next()
{
    if (cursor < 0 || cursor >= count())
        return nullptr;
    return items[static_cast<std::size_t>(cursor++)];
}

bool RigidBodyList::contains(const RigidBody* body) const
{
    return std::find(items.begin(), items.end(), body) != items.end();
}

void RigidBodyList::add(RigidBody* body)
{
    if (!scene)
        scene = body->scene;
    if (items.size() == items.capacity())
        items.reserve(items.capacity() + growth);
    items.push_back(body);
}

void RigidBodyList::remove(RigidBody* body)
{
    scene = body->scene;
    const auto found = std::find(items.begin(), items.end(), body);
    if (found == items.end())
        fatal_error("Removing a non-existent item from a list");
    items.erase(found);
}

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
    list.items.shrink_to_fit();
    list.items.reserve(std::max(static_cast<std::size_t>(count), min_read_capacity));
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
