#pragma once
// The growable arrays in which the laboratory keeps its prototypes and each
// scene its placed and lifted bodies. A removal leaves a hole that the next
// addition fills, so the indices of the other bodies (which contacts and
// documents use) stay put while the array is walked.

#include <cstdint>
#include <vector>

#include "platform/archive.h"

namespace kernel {

class RigidBody;

class BodyArray {
public:
    // A capacity of 0 or less is an internal error.
    explicit BodyArray(int capacity);
    // Deletes every body still held.
    ~BodyArray();
    BodyArray(const BodyArray&) = delete;
    BodyArray& operator=(const BodyArray&) = delete;

    // One past the last filled slot; slots below it may be holes.
    int count() const { return count_; }
    int capacity() const { return static_cast<int>(items_.size()); }

    // The body in the slot, or null for a hole or an index at or past count;
    // an index outside 0 … capacity − 1 is an internal error.
    RigidBody* get(int index) const;
    // The first slot holding the body, or −1.
    int index_of(const RigidBody* body) const;

    // Fills the first hole, else appends (doubling the buffer when full); a
    // body already held stays where it is.
    void add(RigidBody* body);
    // Empties the slot, deleting its body when asked; trailing holes are
    // trimmed so that the last used slot always holds a body.
    void remove_at(int index, bool delete_body);
    // Forgets every body, or deletes them from the last one down: a placed body
    // is unclamped and erased from the screen first, a prototype just deleted.
    void clear(bool delete_bodies);
    // Takes the body out of this array (when here) and adds it to the other.
    void move_to(RigidBody* body, BodyArray& other);

    bool contains_condenser() const;
    bool contains_burette() const;

    friend void write_body_array(platform::ArchiveWriter& out, const BodyArray& array);
    friend void read_body_array(platform::ArchiveReader& in, BodyArray& array);

private:
    int count_ = 0;
    std::vector<RigidBody*> items_;
};

// Count, capacity, then one reference per slot below count (null for a hole).
void write_body_array(platform::ArchiveWriter& out, const BodyArray& array);
// Replaces the array's bodies (deleting those it held) by the stored ones,
// holes at their stored indices; the array takes the bodies it reads.
void read_body_array(platform::ArchiveReader& in, BodyArray& array);

// Walks an array yielding the bodies whose flags hold every bit of include and
// none of exclude. Bodies added behind the position during the walk are seen.
class BodyIterator {
public:
    BodyIterator(const BodyArray& array, std::uint32_t include, std::uint32_t exclude)
        : include_(include), exclude_(exclude), array_(&array)
    {
    }

    // The next matching body, or null at the end (and ever after).
    RigidBody* next();

private:
    int position_ = 0;
    std::uint32_t include_;
    std::uint32_t exclude_;
    const BodyArray* array_;
};

}  // namespace kernel
