#include "kernel/connections/sfd.h"

#include <vector>

#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/stubs.h"
#include "platform/messages.h"

namespace kernel {

namespace {

// The link slot index of a pipe-end type, or −1 for a type with no slot of
// its own (none and the reserved type), or −2 for a type outside the table.
int slot_index(int type)
{
    switch (type) {
    case sfd_spigot_end_0:
    case sfd_glass_tube:
    case sfd_thistle_funnel:
    case sfd_tap_first:
    case sfd_inner_pipe:
        return 0;
    case sfd_spigot_end_1:
    case sfd_tap_second:
        return 1;
    case sfd_reserved:
    case sfd_none:
        return -1;
    default:
        return -2;
    }
}

// Every pipe-carrying body alive, so that one going can be forgotten by all.
std::vector<PipeEnds*>& live_pipe_ends()
{
    static std::vector<PipeEnds*> all;
    return all;
}

bool is_spigot_end(int type)
{
    return type == sfd_spigot_end_0 || type == sfd_spigot_end_1;
}

}  // namespace

void SFD::copy(const SFD& other)
{
    if (slot_index(other.type) == -2)
        fatal_error("Unknown SFD type(B)");
    *this = other;
}

bool SFD::equals(const SFD& other) const
{
    if (slot_index(type) == -2)
        fatal_error("Unknown SFD type (A)");
    if (type != other.type)
        return false;
    if (type == sfd_none)
        return true;
    if (type == sfd_reserved)
        return reserved_target == other.reserved_target;
    return target == other.target;
}

SFD& SFD::give_slot() const
{
    const int index = slot_index(type);
    if (index == -2)
        fatal_error("Unknown SFD type(D)");
    if (index == -1) {
        static SFD none_slot;
        none_slot = SFD();
        return none_slot;
    }
    return target->link(index);
}

SFD SFD::give_next() const
{
    if (is_spigot_end(type))
        return target->give_next_link(type);
    switch (type) {
    case sfd_thistle_funnel:
    case sfd_tap_first:
        return none(1);
    case sfd_glass_tube:
    case sfd_reserved:
    case sfd_inner_pipe:
    case sfd_none:
    case sfd_tap_second:
        return none(0);
    default:
        fatal_error("Unknown SFD type(C)");
    }
}

void SFD::set_flow(int far, int near) const
{
    if (is_spigot_end(type))
        target->set_flow_directions(type, far, near);
    else if (type >= 3 && type <= 6)
        fatal_error("Unknown SFD type(E)");
}

void SFD::unlink()
{
    if (is_none())
        return;
    give_slot() = SFD();
    *this = SFD();
}

void SFD::set_back_link(const SFD& value) const
{
    if (!is_none())
        give_slot() = value;
}

void SFD::update_chain_flow() const
{
    if (is_none())
        return;
    const SFD& start = *this;

    // Walk away from the start until the chain ends or comes back round.
    SFD prev;
    SFD cur = start;
    int steps = 0;
    do {
        if (++steps > max_chain_walk)
            return;
        prev = cur;
        cur = cur.give_next();
    } while (!cur.equals(start) && !cur.is_none());

    if (!cur.is_none()) {
        steps = 0;
        do {
            if (++steps > max_chain_walk)
                return;
            cur.set_flow(1, 1);
            cur = cur.give_next();
        } while (!cur.equals(start));
        return;
    }

    // prev is the last end on this side; count the chain back from it.
    const int a = cur.finish;
    int n = 1;
    for (cur = prev.give_slot(); !cur.is_none(); cur = cur.give_next())
        if (++n > max_chain_walk)
            return;
    const int b = n == 1 ? 0 : cur.finish;

    if (a == 1 || b == 1) {
        prev.set_flow(a, b);
        for (cur = prev.give_slot(); !cur.is_none(); cur = cur.give_next())
            cur.set_flow(b, a);
    } else if (n == 1) {
        prev.set_flow(0, 0);
    } else {
        // Open at both ends: the ends before the middle point one way, those
        // after it the other, and an end exactly at the middle neither.
        prev.set_flow(0, 1);
        int k = 3;
        for (cur = prev.give_slot(); !cur.is_none(); cur = cur.give_next()) {
            cur.set_flow(n > k ? 1 : 0, n < k ? 1 : 0);
            k += 2;
        }
    }
}

PipeEnds::PipeEnds() { live_pipe_ends().push_back(this); }

PipeEnds::~PipeEnds()
{
    std::erase(live_pipe_ends(), this);
    for (PipeEnds* other : live_pipe_ends())
        for (SFD& end : other->links)
            if (end.target == this && end.type != sfd_reserved && !end.is_none())
                end = SFD();
    std::array<SFD, 2> former{};
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (links[i].is_none() || links[i].type == sfd_reserved)
            continue;
        SFD& back = links[i].give_slot();
        if (back.target == this)
            back = SFD();
        former[i] = links[i];
        links[i] = SFD();
    }
    for (const SFD& end : former)
        end.update_chain_flow();
}

void PipeEnds::relink_pipe_target(const Stub& stub)
{
    const SFD own = give_pipe_target(stub);
    if (own.is_none())
        return;
    const SFD leads_to = stub.far_pipe_target();
    SFD& recorded = own.give_slot();
    if (leads_to.equals(recorded))
        return;
    // The links change on both sides: the end this one led to before no
    // longer leads here, and the new one does.
    const SFD former = recorded;
    if (!former.is_none() && former.give_slot().equals(own))
        former.give_slot() = SFD();
    recorded.copy(leads_to);
    leads_to.set_back_link(own);
    former.update_chain_flow();
    own.update_chain_flow();
}

void write_sfd(platform::ArchiveWriter& out, const SFD& sfd)
{
    const int index = slot_index(sfd.type);
    if (index == -2)
        fatal_error("Unknown SFD type(F)");
    out.write_i32(sfd.type);
    if (sfd.type == sfd_none)
        out.write_i32(sfd.finish);
    else if (sfd.type == sfd_reserved)
        out.write_object(sfd.reserved_target);
    else
        out.write_object(&sfd.target->pipe_body());
}

SFD read_sfd(platform::ArchiveReader& in)
{
    const std::int32_t type = in.read_i32();
    const int index = slot_index(type);
    if (index == -2)
        in.fail("Unknown SFD type");
    if (type == sfd_none) {
        return SFD::none(in.read_i32());
    }
    SFD sfd;
    sfd.type = type;
    if (type == sfd_reserved) {
        sfd.reserved_target = in.read_object<platform::Persistent>();
        return sfd;
    }
    RigidBody* body = in.read_object<RigidBody>();
    sfd.target = dynamic_cast<PipeEnds*>(body);
    if (!sfd.target || !sfd.target->has_end_type(type))
        in.fail("A pipe end names no apparatus with that end");
    return sfd;
}

}  // namespace kernel
