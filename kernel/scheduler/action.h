#pragma once
// An Action is one unit of work queued on the document's Scheduler: the tick
// performs it once and deletes it. Whatever must happen on the next tick,
// after a delay in simulated time, or even while the simulation is paused is
// an action, and the queues are written into documents with their actions, so
// every action class archives the references it holds.
//
// Destroying an action never deletes the body, contents, overlay or
// connection it names; only Stream_Transfer_Incomp owns its stream and its
// portion.

#include "platform/archive.h"

namespace kernel {

struct DocumentFlags;
class RigidBody;
class SceneBodies;
class Scheduler;
class VariableThings;

class Action : public platform::Persistent {
    QV_DECLARE_PERSISTENT()
public:
    virtual void perform() = 0;
    // Urgent actions run even while simulated time stands still.
    virtual bool is_urgent() const = 0;
    // Whether the action names the body, so that removing the body cancels it.
    virtual bool refers_to(const RigidBody&) const { return false; }
    // Left out when the Scheduler's queues are written: the action answers a
    // window's message and means nothing in another session.
    virtual bool is_transient() const { return false; }

    void store(platform::ArchiveWriter&) const override {}
    void load(platform::ArchiveReader&) override {}

    // Set by the tick just before it decides on the action.
    VariableThings* scene = nullptr;

protected:
    // The scene's document flags, and the scene's body half (null without).
    DocumentFlags& document_flags() const;
    SceneBodies* scene_bodies() const;
    Scheduler* scheduler() const;
};

}  // namespace kernel
