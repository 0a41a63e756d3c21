#pragma once
// The scene's list of the points where the outlines of two bodies touch. The
// contact search enters contacts after every move; from their directions the
// list decides which body rests on which, and it tells the motion code where a
// body may still move, which body outside a group is in the way, how hard an
// impact was, and what weight presses on the edges of a part.
//
// Contacts name bodies by their index in the scene's placed-bodies array. So a
// body's contacts must go before it leaves that array (removal, lifting into a
// group drag); a body that comes back starts without any.
//
// Resting convention: a contact angle strictly between 0 and 2880 means the
// first end's body lies above and rests on the second; strictly between 2880
// and 5760 the second rests on the first; 0 and 2880 (side by side) neither.

#include <optional>
#include <vector>

#include "kernel/bodies/contact.h"
#include "platform/archive.h"

namespace kernel {

class BodyScene;
class RigidBody;
class RigidBodyList;

// The directions a body may move in: width sixteenths of a degree from start
// counter-clockwise, both ends included.
struct FreeDirections {
    Angle start;
    int width = 0;
    friend bool operator==(const FreeDirections&, const FreeDirections&) = default;
};

// The body at an index of the scene's placed array, or null when the index
// names none.
RigidBody* body_at(BodyScene& scene, int index);
// −1 when the body is not placed.
int index_of_body(BodyScene& scene, const RigidBody& body);

class ContactList {
public:
    void clear();

    // Appends the contact unless one with the same point and ends is there.
    void add(const Contact& contact);
    // The contacts one outline search found between two bodies, with the
    // resting relations they imply.
    void add_contacts(const std::vector<Contact>& found, BodyScene& scene);
    // Every contact of the body, or only those with the partner (not −1); the
    // body at the other end of each becomes unsettled and the resting
    // relations the contact implied are undone.
    void remove_body(BodyScene& scene, int index, int partner);
    // All contacts of every placed body of the group.
    void remove_group(BodyScene& scene, const RigidBodyList& group);

    // The walk over one body's contacts: each is turned in place so that the
    // body is its second end and the angle points towards the other body.
    void begin_walk(int body);
    Contact* next_contact();

    // Nothing when the contacts leave no direction free; bodies of ignore do
    // not count.
    std::optional<FreeDirections> free_directions(BodyScene& scene, int index, const RigidBodyList* ignore);
    // The first body outside the group that a body of the group touches.
    RigidBody* first_outside_contact(BodyScene& scene, const RigidBodyList& group);
    // The knock of a group that moved by (dx, dy) or turned by step about the
    // pivot against bodies outside it.
    void move_impact_sound(BodyScene& scene, const RigidBodyList& group, int dx, int dy);
    void rotation_impact_sound(BodyScene& scene, const RigidBodyList& group, Point2D pivot, int step);
    // The weight (grams) on the part's edge and the edge before it: −1.0 for
    // index −1.
    double load_on(BodyScene& scene, int index, int part, int edge);

    int size() const { return static_cast<int>(items.size()); }
    const Contact& at(int i) const { return items[static_cast<std::size_t>(i)]; }

    // Size, iterator index, iterator body, the two spare ints, then each contact.
    void store(platform::ArchiveWriter& out) const;
    // Reads into a fresh list and takes it only when the whole list was read.
    void load(platform::ArchiveReader& in);

    int iterator_index = 0;
    int iterator_body = -1;
    // Archived, not otherwise used.
    int spare_a = 0;
    int spare_b = -1;

private:
    enum class Impact { none, gentle, hard };
    // Plays the impact against the contact's other body; true when it was hard.
    bool knock(BodyScene& scene, const Contact& contact, Impact impact);

    std::vector<Contact> items;
};

}  // namespace kernel
