#pragma once
// A point where the outlines of two rigid bodies touch, as the contact search
// finds it; the scene's contact list owns and keeps them.

#include <cstdint>

#include "kernel/geometry/angle.h"
#include "kernel/geometry/point.h"
#include "platform/archive.h"

namespace kernel {

// One body, part and edge; −1 in each when unset.
struct ContactEnd {
    std::int32_t body = -1;
    std::int32_t part = -1;
    std::int32_t edge = -1;

    friend constexpr bool operator==(const ContactEnd&, const ContactEnd&) = default;
};

// How the two edges meet.
enum ContactSide : std::int32_t {
    // A vertex of the second end's edge lies on the first end's edge.
    contact_second_vertex_on_first = 1,
    // A vertex of the first end's edge lies on the second end's edge.
    contact_first_vertex_on_second = 2,
    // The edges lie along each other: one contact at each end of the shared stretch.
    contact_along = 3,
    // Two vertices meet.
    contact_vertices = 4,
};

struct Contact {
    ContactEnd first;
    ContactEnd second;
    Point2D point;
    std::int32_t side = 0;
    // Seen from the second end's edge, the direction in which the first end's
    // body lies.
    Angle angle;
    // Not used by the contact search; kept because documents store them.
    std::int32_t spare_a = 0;
    std::int32_t spare_b = 0;

    // The same contact seen from the other body: ends exchanged, the angle
    // turned by a half turn, sides 1 and 2 exchanged.
    void swap_ends();
};

// Body, part, edge as three int32.
void write_contact_end(platform::ArchiveWriter& out, const ContactEnd& end);
ContactEnd read_contact_end(platform::ArchiveReader& in);
// Both ends, the point, the side in 16 bits, the angle and the two spare ints.
void write_contact(platform::ArchiveWriter& out, const Contact& contact);
// A body index below −1 or an angle outside a turn raises ArchiveError.
Contact read_contact(platform::ArchiveReader& in);

}  // namespace kernel
