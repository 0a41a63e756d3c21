#pragma once
// A body's pipe and wire sockets: up to four stubs, each a point of the
// outline with the direction in which a pipe or wire leaves it. They are read
// with the body's prototype, copied into every clone, follow the body as it
// moves and are written into documents with it.
//
// Other objects name a stub by its owning Stubs and its index
// (write_stub_ref, read_stub_ref).

#include <array>
#include <memory>

#include "kernel/geometry/bounding_box.h"
#include "kernel/connections/connection_points.h"
#include "kernel/geometry/point.h"
#include "kernel/connections/sfd.h"
#include "platform/archive.h"

namespace chemistry {
class DataFile;
}

namespace kernel {

class Connection;

// A two-terminal element of an electric circuit as a cell body passes it
// along; the apparatus builds the cells and their circuits.
class Cell : public platform::Persistent {};

class VariableThings;

enum StubType : int { pipe_stub = 0, wire_stub = 1 };

struct Stub {
    // The half side of the hit square around the position.
    static constexpr int hit_half_side = 8;

    // The stub at the other end of the plugged connection and its body;
    // null when unconnected or when that end is free.
    RigidBody* other_end(Stub*& other) const;
    // The cell behind the stub at the other end, when that body is a cell
    // body or the stub belongs to a stub holder; first tells whether that
    // stub is the cell's first terminal.
    Cell* far_terminal(int& first) const;
    // What the body at the other end designates there, when it carries pipe
    // ends; none otherwise.
    SFD far_pipe_target() const;

    BoundingBox box;
    Point2D position;
    Point2D model_position;
    // model_angle plus the body's angle, not normalised.
    Angle angle;
    Angle model_angle;
    int type = pipe_stub;
    RigidBody* owner = nullptr;
    // The StubHolder of a stub that belongs to no body.
    platform::Persistent* holder = nullptr;
    Connection* connection = nullptr;
    // 0 while a fixed connection holds the stub.
    int enabled = 1;
};

class Stubs : public ConnectionPoints {
    QV_DECLARE_PERSISTENT()

public:
    static constexpr int max_stubs = 4;

    // Empty, for reading a document.
    Stubs();
    // "NStubs" n, then n "=Stub" x y degrees Pipe|Wire lines.
    Stubs(chemistry::DataFile& in, RigidBody& owner);
    // The prototype's stubs for a clone: free and enabled, whatever the
    // prototype's state.
    Stubs(const Stubs& prototype, RigidBody& owner);
    // Removes the plugged connections, so a deleted body takes its pipes and
    // wires with it.
    ~Stubs() override;
    Stubs& operator=(const Stubs&) = delete;

    std::unique_ptr<ConnectionPoints> copy_for(RigidBody& owner) const override;
    void place(const Transform2D& transform, Angle body_angle) override;

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    // −1 when the stub is not one of these.
    int index_of(const Stub& stub) const;

    int count = 0;
    int max_connected = 0;
    std::array<Stub, max_stubs> stubs{};
};

// The owning Stubs (a body's, or a stub holder's own) as a reference, then
// the index; a null stub is the null reference alone. A stub of neither is
// fatal.
void write_stub_ref(platform::ArchiveWriter& out, const Stub* stub);
// An index outside the Stubs raises ArchiveError.
Stub* read_stub_ref(platform::ArchiveReader& in);

// The body is going: every stub that names it as its owner, also a stub of
// a damaged document that belongs to another body, forgets it.
void forget_stub_owner(const RigidBody& body);

// The connection is going: every stub plugged into it lets it go, also a stub
// of a damaged document that names it without being one of its ends.
void forget_connection(const Connection& connection);

// After a pipe end was plugged into, unplugged from or removed at the stub:
// the pipe-carrying body that owns it records the new link (1); 0 when the
// stub belongs to no such body.
int relink_pipe_stub(Stub& stub);

// kind for find_body_stub_at: a stub of either type.
inline constexpr int any_stub = 2;

// The stub under the point that can take a pipe (kind pipe_stub), a wire
// (wire_stub) or either (any_stub): the first enabled one, on any placed body
// but the framed one, on a body that has room for one more connection or at a
// stub already holding one. None while the stub search is suspended.
Stub* find_body_stub_at(VariableThings& scene, Point2D p, int kind);

// An object other than a body whose stubs take pipes and wires: a drawing
// object under the bodies, say. It derives from platform::Persistent too, and
// marks its stubs as held by it. Nothing in the laboratory makes one yet.
class StubHolder {
public:
    // Holders join the list find_stub_at searches, and leave it.
    StubHolder();
    virtual ~StubHolder();
    StubHolder(const StubHolder&) = delete;
    StubHolder& operator=(const StubHolder&) = delete;

    virtual Stubs& holder_stubs() = 0;
    // The cell met at one of its stubs, as a cell body answers.
    virtual Cell* give_cell(const Stub&, int&) { return nullptr; }
    // After a pipe end was plugged, unplugged or removed at one of its stubs.
    virtual void relink_pipe_stub(Stub&) {}
};

// The first enabled stub of the stub holders that can take a pipe (kind
// pipe_stub), a wire (wire_stub) or either (any_stub) and whose hit box holds
// the point; none when there is none.
Stub* find_stub_at(Point2D p, int kind);

// What the kernel needs of a cell body (flag body_cell): the cell met at one
// of its stubs. The apparatus implements it.
class CellBody {
public:
    virtual ~CellBody() = default;
    virtual Cell* give_cell(const Stub& stub, int& first) = 0;
    // Lets the cell behind the stub re-check its attachment at that terminal.
    virtual void recheck_cell(const Stub& stub) = 0;
};

// After a wire was plugged, unplugged or removed at the stub.
void recheck_stub_cell(Stub& stub);

}  // namespace kernel
