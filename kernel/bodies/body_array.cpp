#include "kernel/bodies/body_array.h"

#include "kernel/constants.h"
#include "kernel/bodies/rigid_body.h"
#include "platform/messages.h"

namespace kernel {

namespace {

// Far beyond any laboratory (the toolbox refuses a 51st body), small enough
// that a damaged document cannot make the reader allocate gigabytes.
constexpr std::int32_t max_stored_capacity = 65536;

}  // namespace

BodyArray::BodyArray(int capacity)
{
    if (capacity <= 0)
        fatal_error("Bad capacity in BodyArray");
    items_.assign(static_cast<std::size_t>(capacity), nullptr);
}

BodyArray::~BodyArray()
{
    clear(true);
}

RigidBody* BodyArray::get(int index) const
{
    if (index < 0 || index >= capacity())
        fatal_error("Bad index in BodyArray::get");
    return index < count_ ? items_[static_cast<std::size_t>(index)] : nullptr;
}

int BodyArray::index_of(const RigidBody* body) const
{
    if (!body)
        fatal_error("Null body in BodyArray::index_of");
    for (int i = 0; i < count_; ++i)
        if (items_[static_cast<std::size_t>(i)] == body)
            return i;
    return -1;
}

void BodyArray::add(RigidBody* body)
{
    if (!body)
        fatal_error("Null body in BodyArray::add");
    if (index_of(body) >= 0)
        return;
    for (int i = 0; i < count_; ++i) {
        if (!items_[static_cast<std::size_t>(i)]) {
            items_[static_cast<std::size_t>(i)] = body;
            return;
        }
    }
    if (count_ == capacity())
        items_.resize(items_.size() * 2, nullptr);
    items_[static_cast<std::size_t>(count_++)] = body;
}

void BodyArray::remove_at(int index, bool delete_body)
{
    if (index < 0 || index >= count_)
        fatal_error("Bad index in BodyArray::remove_at");
    RigidBody*& slot = items_[static_cast<std::size_t>(index)];
    RigidBody* body = slot;
    slot = nullptr;
    if (index == count_ - 1)
        while (count_ > 0 && !items_[static_cast<std::size_t>(count_ - 1)])
            --count_;
    if (delete_body)
        delete body;
}

void BodyArray::clear(bool delete_bodies)
{
    if (!delete_bodies) {
        count_ = 0;
        return;
    }
    while (count_ > 0) {
        --count_;
        RigidBody* body = items_[static_cast<std::size_t>(count_)];
        if (!body)
            continue;
        if (!(body->flags & body_prototype)) {
            if ((body->flags & body_clamped) && body->scene)
                body->scene->unclamp(*body);
            body->erase();
        }
        delete body;
    }
}

void BodyArray::move_to(RigidBody* body, BodyArray& other)
{
    const int index = index_of(body);
    if (index >= 0)
        remove_at(index, false);
    other.add(body);
}

bool BodyArray::contains_condenser() const
{
    for (int i = 0; i < count_; ++i) {
        const RigidBody* body = items_[static_cast<std::size_t>(i)];
        if (body && (body->flags & body_condenser))
            return true;
    }
    return false;
}

bool BodyArray::contains_burette() const
{
    for (int i = 0; i < count_; ++i) {
        const RigidBody* body = items_[static_cast<std::size_t>(i)];
        if (body && body->is_burette())
            return true;
    }
    return false;
}

void write_body_array(platform::ArchiveWriter& out, const BodyArray& array)
{
    out.write_i32(array.count_);
    out.write_i32(array.capacity());
    for (int i = 0; i < array.count_; ++i)
        out.write_object(array.items_[static_cast<std::size_t>(i)]);
}

void read_body_array(platform::ArchiveReader& in, BodyArray& array)
{
    const std::int32_t count = in.read_i32();
    const std::int32_t capacity = in.read_i32();
    if (count < 0 || capacity < 1 || capacity < count || capacity > max_stored_capacity)
        in.fail("Bad count or capacity of a body array");
    std::vector<std::unique_ptr<RigidBody>> read;
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        read.push_back(in.take_object<RigidBody>());
    array.clear(true);
    array.items_.assign(static_cast<std::size_t>(capacity), nullptr);
    for (std::int32_t i = 0; i < count; ++i)
        array.items_[static_cast<std::size_t>(i)] = read[static_cast<std::size_t>(i)].release();
    array.count_ = count;
    while (array.count_ > 0 && !array.items_[static_cast<std::size_t>(array.count_ - 1)])
        --array.count_;
}

RigidBody* BodyIterator::next()
{
    if (position_ < 0)
        return nullptr;
    while (true) {
        if (position_ >= array_->count()) {
            position_ = -1;
            return nullptr;
        }
        RigidBody* body = array_->get(position_++);
        if (!body || (body->flags & exclude_))
            continue;
        if ((body->flags & include_) == include_)
            return body;
    }
}

}  // namespace kernel
