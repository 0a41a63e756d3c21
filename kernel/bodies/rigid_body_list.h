#pragma once
// The short lists of bodies a body keeps (the bodies resting on it, the bodies
// it rests on, the bodies attached to it) and the groups that the motion code
// moves as one. A list does not own its bodies.
//
// The group operations move or turn every body of the list together: they
// shorten the step so that no body of the group runs into a body outside it,
// do the redraw bookkeeping, and find how a blocked group tilts over one of its
// contact points.

#include <vector>

#include "kernel/geometry/angle.h"
#include "kernel/constants.h"
#include "kernel/geometry/point.h"
#include "kernel/geometry/segment.h"
#include "platform/archive.h"

namespace kernel {

class BodyScene;
class RigidBody;

// How find_tilt reads its arguments.
enum class TiltMode {
    // The group was pushed along the segment; the angle is derived.
    derive_angle = 0,
    // The angle is the turn asked for; the segment is empty.
    angle_given = 1,
};

class RigidBodyList {
public:
    // Lists grow by this many entries at a time.
    static constexpr int growth = 20;

    RigidBody* next();
    bool contains(const RigidBody* body) const;
    // Appends without a membership test, taking the body's scene when the
    // list has none yet.
    void add(RigidBody* body);
    // The first occurrence; a body not in the list is an internal error.
    void remove(RigidBody* body);
    void clear() { items.clear(); }
    int count() const { return static_cast<int>(items.size()); }
    int capacity() const { return static_cast<int>(items.capacity()); }
    bool empty() const { return items.empty(); }

    // Shortens the step (dx, dy) so that no body of the group meets a body
    // outside it. The answer is rebuilt from a table direction and length, so
    // even an unobstructed step comes back on the direction grid.
    void limit_move(int& dx, int& dy) const;
    Rectangle move_by(int dx, int dy);
    void limit_rotation(Angle& angle, Point2D pivot) const;
    Rectangle rotate_by(Angle angle, Point2D pivot);
    // True when the group can turn; angle and pivot receive the turn and the
    // contact point it turns about.
    bool find_tilt(Angle& angle, Point2D& pivot, const Segment2D& push, TiltMode mode) const;

    std::vector<RigidBody*> items;
    // The walk position of next(); at most the number of items.
    int cursor = 0;
    // Kept and archived, not otherwise used.
    int spare = 0;
    // The scene of the bodies.
    BodyScene* scene = nullptr;
};

// Count, each body as a reference, cursor, spare.
void write_body_list(platform::ArchiveWriter& out, const RigidBodyList& list);
// Replaces the items; the scene is left for the owning body to set.
void read_body_list(platform::ArchiveReader& in, RigidBodyList& list);

}  // namespace kernel
