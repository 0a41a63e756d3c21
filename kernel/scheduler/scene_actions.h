#pragma once
// The actions that work on the scene's drawing and sound: removing a one-tick
// overlay, rebuilding a wire or pipe, an explosion frame and a step of the
// sound player.

#include <memory>

#include "kernel/scheduler/action.h"

namespace kernel {

class Connection;
class Explosion;
class ForegroundObject;

// Removes an overlay that was to last one tick; perform deletes it.
class Delete_FGObj : public Action {
    QV_DECLARE_PERSISTENT()
public:
    Delete_FGObj() = default;
    explicit Delete_FGObj(ForegroundObject* object) : object(object) {}

    void perform() override;
    bool is_urgent() const override { return true; }
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    ForegroundObject* object = nullptr;
};

// Rebuilds the drawing of a wire or pipe.
class Regenerate_Conn : public Action {
    QV_DECLARE_PERSISTENT()
public:
    Regenerate_Conn() = default;
    explicit Regenerate_Conn(Connection* connection) : connection(connection) {}
    // The connection forgets its pending rebuild.
    ~Regenerate_Conn() override;

    void perform() override;
    bool is_urgent() const override { return true; }
    void store(platform::ArchiveWriter& out) const override;
    // The reference must be a connection: anything else is a damaged document.
    void load(platform::ArchiveReader& in) override;

    // Cleared when the connection cancels the rebuild.
    Connection* connection = nullptr;
};

// One frame of an explosion. The action owns the explosion and hands it to the
// next frame's action; the explosion ends with the action of its blast. It is
// written with the explosion, so a document saved mid-explosion reads back an
// explosion that finishes.
class Animate_Explosion : public Action {
    QV_DECLARE_PERSISTENT()
public:
    Animate_Explosion();
    explicit Animate_Explosion(std::unique_ptr<Explosion> explosion);
    ~Animate_Explosion() override;

    void perform() override;
    bool is_urgent() const override { return false; }
    bool refers_to(const RigidBody& body) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    std::unique_ptr<Explosion> explosion;
};

// One step of the scene's sound player. Nothing makes one; documents may hold
// one.
class Restart_ContSound : public Action {
    QV_DECLARE_PERSISTENT()
public:
    void perform() override;
    bool is_urgent() const override { return false; }
};

}  // namespace kernel
