#pragma once
// The short lists of bodies a body keeps: the bodies resting on it, the bodies
// it rests on and the bodies attached to it. The body does not own them.
// Here are their data and archive form; the motion code walks and edits them.

#include <vector>

#include "platform/archive.h"

namespace kernel {

class BodyScene;
class RigidBody;

class RigidBodyList {
public:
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
