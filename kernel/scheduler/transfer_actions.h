#pragma once
// The actions that move chemicals between vessels: a pipette's or a click's
// transfer, the landing of a poured portion, and the squeeze of a dropper.

#include <memory>
#include <string>

#include "kernel/scheduler/action.h"
#include "kernel/geometry/point.h"

namespace chemistry {
class Stuff;
}

namespace kernel {

class IncompHost;
class StreamHost;
class VesselBody;

// Moves amount (cm³) of the source's contents into the destination at once.
class Transfer_Incomp : public Action {
    QV_DECLARE_PERSISTENT()
public:
    Transfer_Incomp() = default;
    Transfer_Incomp(VesselBody* source, VesselBody* destination, double amount)
        : source(source), destination(destination), amount(amount)
    {
    }

    void perform() override;
    bool is_urgent() const override { return true; }
    bool refers_to(const RigidBody& body) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    VesselBody* source = nullptr;
    VesselBody* destination = nullptr;
    double amount = 0.0;
};

// The landing of a poured portion: performed on the tick after its stream was
// built, it ends the pour at the source and adds the portion it carries to the
// destination.
class Stream_Transfer_Incomp : public Action {
    QV_DECLARE_PERSISTENT()
public:
    Stream_Transfer_Incomp();
    // Carries a copy of the whole mixture; asked for more than that copy
    // holds, it carries three quarters of it. Records itself in the source's
    // outlet slot and as the destination's incoming transfer.
    Stream_Transfer_Incomp(VariableThings* scene, IncompHost* source, VesselBody* destination, StreamHost* stream,
                           int outlet, const chemistry::Stuff& mixture, double amount, std::string name);
    // Ends the pour at a source still held, takes its stream out of the
    // scene that still shows it and leaves a live destination without its
    // incoming transfer.
    ~Stream_Transfer_Incomp() override;
    Stream_Transfer_Incomp(const Stream_Transfer_Incomp&) = delete;
    Stream_Transfer_Incomp& operator=(const Stream_Transfer_Incomp&) = delete;

    void perform() override;
    bool is_urgent() const override { return true; }
    // The source's vessel and the destination. A removed destination detaches
    // its registered transfer first, so that pour still ends; any other one
    // goes with it.
    bool refers_to(const RigidBody& body) const override;
    void store(platform::ArchiveWriter& out) const override;
    // Registers on the destination again, as the constructor does, and
    // takes the scene being read for its own.
    void load(platform::ArchiveReader& in) override;

    // The landing goes nowhere (its destination was removed).
    void detach_destination() { destination = nullptr; }
    // The source's contents are going away: the transfer leaves them alone.
    void forget_source() { source = nullptr; }

    StreamHost* stream = nullptr;
    IncompHost* source = nullptr;
    int outlet = 0;
    std::string name;
    VesselBody* destination = nullptr;
    double amount = 0.0;
    std::unique_ptr<chemistry::Stuff> portion;

private:
    // Deletes the stream when its scene still shows it, and forgets it.
    void end_stream();
};

// One tick of a dropper's squeeze: the drop at the nozzle grows by
// drop_growth per tick and falls as an invisible stream once it would pass
// drop_limit; the action queues its successor for the next tick.
class Dropper_Drop : public Action {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr double drop_growth = 0.002;
    static constexpr double drop_limit = 0.01;

    Dropper_Drop() = default;
    Dropper_Drop(VesselBody* dropper, int part, int edge, int first, Point2D nozzle)
        : dropper(dropper), part(part), edge(edge), first(first), nozzle(nozzle)
    {
    }

    void perform() override;
    bool is_urgent() const override { return true; }
    bool refers_to(const RigidBody& body) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    VesselBody* dropper = nullptr;
    int part = 0;
    int edge = 0;
    int first = 1;
    Point2D nozzle;
};

}  // namespace kernel
