#pragma once
// SFD: the tagged reference to one pipe end of a pipe-carrying apparatus
// (spigot, tap, glass tube, inner pipe, thistle funnel). Each such body keeps,
// for each of its pipe ends, a link slot holding the end that a pipe joins to
// it; following the links from end to end walks a chain of pipes, and
// update_chain_flow sets the flow directions of the spigots along it.
//
// The apparatus library implements PipeEnds for its own pipe-carrying bodies.

#include <array>
#include <cstddef>

#include "platform/archive.h"

namespace kernel {

class PipeEnds;
class RigidBody;
struct Stub;

// The types of an SFD; 3 to 6 do not exist.
enum SfdType : int {
    sfd_spigot_end_0 = 0,
    sfd_spigot_end_1 = 1,
    sfd_glass_tube = 2,
    sfd_thistle_funnel = 7,
    sfd_tap_first = 8,
    // Part of the document format; nothing creates it.
    sfd_reserved = 9,
    sfd_inner_pipe = 10,
    sfd_none = 11,
    sfd_tap_second = 12,
};

class SFD {
public:
    // None, finishing open.
    SFD() = default;
    SFD(int type, PipeEnds* target) : type(type), target(target) {}
    // The end of a chain: finish 1 when it ends in something that holds or
    // supplies liquid, 0 when it ends open.
    static SFD none(int finish) { return SFD(sfd_none, finish); }

    bool is_none() const { return type == sfd_none; }
    void copy(const SFD& other);
    // Any two none values are equal.
    bool equals(const SFD& other) const;
    // The link slot of the designated end; none has one shared slot that
    // always reads none.
    SFD& give_slot() const;
    // The link leaving the designated object at its other end, or a none
    // saying how the chain ends there.
    SFD give_next() const;
    // far: the side beyond the object's other end; near: the side reached
    // through the pipe at this end. 1 when that side finishes in something
    // holding liquid (or in a closed loop), 0 when it finishes open.
    void set_flow(int far, int near) const;
    // Clears the designated end's link slot and then this to none.
    void unlink();
    void set_back_link(const SFD& value) const;
    // Sets the flow directions of every spigot along the chain through this
    // end.
    void update_chain_flow() const;

    int type = sfd_none;
    // The apparatus for the pipe-end types.
    PipeEnds* target = nullptr;
    // For the reserved type: any archived object.
    platform::Persistent* reserved_target = nullptr;
    // For none: 0 or 1.
    int finish = 0;

private:
    SFD(int type, int finish) : type(type), finish(finish) {}
};

// The longest chain of pipe ends the flow walk follows. Real chains are a
// handful of pieces; links that run in a circle without returning to the
// starting end (or that do not point back) would otherwise walk for ever.
inline constexpr int max_chain_walk = 4096;

// What the kernel needs of a pipe-carrying body (flag body_pipe_ends). Link
// slots: a spigot and a tap have two (end 0 and 1, one per stub), a glass
// tube, an inner pipe and a thistle funnel one.
//
// Apparatus derive from RigidBody first and PipeEnds after it, so that a
// dying body lets go of its links before its stubs take its pipes away.
class PipeEnds {
public:
    // The ends linked to this body no longer lead here.
    virtual ~PipeEnds();

    // Whether an SFD of that type may designate this object.
    virtual bool has_end_type(int type) const = 0;
    SFD& link(int end) { return links[static_cast<std::size_t>(end)]; }
    const SFD& link(int end) const { return links[static_cast<std::size_t>(end)]; }
    // The reference that a stub of this body designates (a syringe answers
    // none).
    virtual SFD give_pipe_target(const Stub& stub) = 0;
    // The body as the archive writes it.
    virtual const RigidBody& pipe_body() const = 0;
    // Spigots only: the other end's link when plugged with two stubs, none
    // with 1 when plugged with one, none with 0 when unplugged.
    virtual SFD give_next_link(int) const { return {}; }
    // Spigots only: recomputes the two flow bits.
    virtual void set_flow_directions(int, int, int) {}

    // After a pipe end was plugged, unplugged or removed at the stub: records
    // what the stub now leads to on both sides and, when that changed,
    // recomputes the flow along the chains.
    void relink_pipe_target(const Stub& stub);

private:
    std::array<SFD, 2> links{};
};

// type, then the target as a reference (or for none the finish word).
void write_sfd(platform::ArchiveWriter& out, const SFD& sfd);
// A type outside the table, or a target of another class, raises
// ArchiveError.
SFD read_sfd(platform::ArchiveReader& in);

}  // namespace kernel
