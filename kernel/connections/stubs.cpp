#include "kernel/connections/stubs.h"

#include <cstdlib>
#include <vector>

#include "chemistry/database/data_file.h"
#include "kernel/connections/connection.h"
#include "kernel/bodies/rigid_body.h"
#include "platform/messages.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(Stubs, ConnectionPoints, 1);

namespace {

// Two turns either way, in sixteenths of a degree.
constexpr int max_stub_angle = 2 * 5760;

// Every set of stubs alive, so that a connection or a body that goes is let
// go of by every stub that names it.
std::vector<Stubs*>& live_stubs()
{
    static std::vector<Stubs*> live;
    return live;
}

BoundingBox hit_box(Point2D p)
{
    return {p.x - Stub::hit_half_side, p.y - Stub::hit_half_side, p.x + Stub::hit_half_side,
            p.y + Stub::hit_half_side};
}

}  // namespace

RigidBody* Stub::other_end(Stub*& other) const
{
    other = connection ? connection->other_stub(*this) : nullptr;
    return other ? other->owner : nullptr;
}

Cell* Stub::far_terminal(int& first) const
{
    Stub* other = nullptr;
    RigidBody* body = other_end(other);
    if (!body || !(body->flags & body_cell))
        return nullptr;
    auto* terminal = dynamic_cast<CellBody*>(body);
    return terminal ? terminal->give_cell(*other, first) : nullptr;
}

SFD Stub::far_pipe_target() const
{
    Stub* other = nullptr;
    RigidBody* body = other_end(other);
    if (!body || !(body->flags & body_pipe_ends))
        return SFD::none(0);
    return body->give_pipe_target(*other);
}

Stubs::Stubs() { live_stubs().push_back(this); }

Stubs::Stubs(chemistry::DataFile& in, RigidBody& owner)
{
    in.expect_identifier("NStubs");
    const int n = in.read_int();
    if (n < 0 || n > max_stubs)
        in.fatal_error("Too many stubs");
    count = max_connected = n;
    static constexpr chemistry::Choice types[] = {{"Pipe", pipe_stub}, {"Wire", wire_stub}};
    for (int i = 0; i < count; ++i) {
        Stub& stub = stubs[static_cast<std::size_t>(i)];
        in.expect_identifier("=Stub");
        stub.model_position.x = in.read_long();
        stub.model_position.y = in.read_long();
        stub.position = stub.model_position;
        stub.model_angle = in.read_long() * 16;
        stub.angle = stub.model_angle;
        stub.type = in.read_choice(types);
        stub.box = hit_box(stub.position);
        stub.owner = &owner;
    }
    // Only once read: a line the reader refuses ends the construction.
    live_stubs().push_back(this);
}

Stubs::Stubs(const Stubs& prototype, RigidBody& owner)
    : count(prototype.count), max_connected(prototype.max_connected), stubs(prototype.stubs)
{
    live_stubs().push_back(this);
    for (Stub& stub : stubs) {
        stub.owner = &owner;
        stub.holder = nullptr;
        stub.connection = nullptr;
        stub.enabled = 1;
    }
}

Stubs::~Stubs()
{
    // Disowned first: removing a pipe relinks the apparatus at its ends, and
    // the body that owns these stubs is already being taken apart.
    for (Stub& stub : stubs)
        stub.owner = nullptr;
    for (Stub& stub : stubs) {
        Connection* connection = stub.connection;
        if (!connection)
            continue;
        if (connection->is_claimed()) {
            connection->remove();
            continue;
        }
        // Left to the archive that still owns it, without a way back here.
        stub.connection = nullptr;
    }
    for (const Stub& stub : stubs)
        Connection::forget_stub(stub);
    std::erase(live_stubs(), this);
}

std::unique_ptr<ConnectionPoints> Stubs::copy_for(RigidBody& owner) const
{
    return std::make_unique<Stubs>(*this, owner);
}

void Stubs::place(const Transform2D& transform, Angle body_angle)
{
    for (int i = 0; i < count; ++i) {
        Stub& stub = stubs[static_cast<std::size_t>(i)];
        stub.position = transform.apply(stub.model_position);
        stub.angle = stub.model_angle + body_angle;
        stub.box = hit_box(stub.position);
        if (stub.connection)
            stub.connection->end_moved(stub);
    }
}

int Stubs::index_of(const Stub& stub) const
{
    for (int i = 0; i < max_stubs; ++i)
        if (&stubs[static_cast<std::size_t>(i)] == &stub)
            return i;
    return -1;
}

void Stubs::store(platform::ArchiveWriter& out) const
{
    out.write_i32(count);
    out.write_i32(max_connected);
    for (int i = 0; i < count; ++i) {
        const Stub& stub = stubs[static_cast<std::size_t>(i)];
        write_bounding_box(out, stub.box);
        write_point(out, stub.position);
        write_point(out, stub.model_position);
        out.write_i32(stub.angle);
        out.write_i32(stub.model_angle);
        out.write_i32(stub.type);
        out.write_object(stub.owner);
        out.write_object(stub.holder);
        out.write_object(stub.connection);
        out.write_i32(stub.enabled);
    }
}

void Stubs::load(platform::ArchiveReader& in)
{
    const std::int32_t n = in.read_i32();
    if (n < 0 || n > max_stubs)
        in.fail("Too many stubs");
    count = n;
    max_connected = in.read_i32();
    for (int i = 0; i < count; ++i) {
        Stub& stub = stubs[static_cast<std::size_t>(i)];
        stub.box = read_bounding_box(in);
        stub.position = read_point(in);
        stub.model_position = read_point(in);
        stub.angle = in.read_i32();
        stub.model_angle = in.read_i32();
        // A stub's direction is its prototype's turned by the body's angle.
        if (std::abs(stub.model_angle) > max_stub_angle || std::abs(stub.angle) > 2 * max_stub_angle)
            in.fail("Bad direction of a stub");
        stub.type = in.read_i32();
        stub.owner = in.read_object<RigidBody>();
        if (!stub.owner)
            in.fail("A stub without a body");
        stub.holder = in.read_object<platform::Persistent>();
        stub.connection = in.read_object<Connection>();
        Connection::claim(in, stub.connection);
        stub.enabled = in.read_i32();
    }
}

void write_stub_ref(platform::ArchiveWriter& out, const Stub* stub)
{
    if (!stub) {
        out.write_object(nullptr);
        return;
    }
    const auto* owning = stub->owner ? dynamic_cast<const Stubs*>(stub->owner->stubs.get()) : nullptr;
    const int index = owning ? owning->index_of(*stub) : -1;
    if (index < 0)
        fatal_error("Pointer to rogue stub");
    out.write_object(owning);
    out.write_i32(index);
}

Stub* read_stub_ref(platform::ArchiveReader& in)
{
    Stubs* owning = in.read_object<Stubs>();
    if (!owning)
        return nullptr;
    const std::int32_t index = in.read_i32();
    if (index < 0 || index >= owning->count)
        in.fail("A stub index outside its body's stubs");
    return &owning->stubs[static_cast<std::size_t>(index)];
}

int relink_pipe_stub(Stub& stub)
{
    if (!stub.owner || !(stub.owner->flags & body_pipe_ends))
        return 0;
    if (auto* ends = dynamic_cast<PipeEnds*>(stub.owner))
        ends->relink_pipe_target(stub);
    return 1;
}

void forget_stub_owner(const RigidBody& body)
{
    for (Stubs* owning : live_stubs())
        for (Stub& stub : owning->stubs)
            if (stub.owner == &body)
                stub.owner = nullptr;
}

void forget_connection(const Connection& connection)
{
    for (Stubs* owning : live_stubs())
        for (Stub& stub : owning->stubs)
            if (stub.connection == &connection)
                stub.connection = nullptr;
}

void recheck_stub_cell(Stub& stub)
{
    if (!stub.owner || !(stub.owner->flags & body_cell))
        return;
    if (auto* terminal = dynamic_cast<CellBody*>(stub.owner))
        terminal->recheck_cell(stub);
}

}  // namespace kernel
