#pragma once
// The actions that work on the scene's drawing and sound: removing a one-tick
// overlay, rebuilding a wire or pipe, an explosion frame and a step of the
// sound player.

#include "kernel/action.h"

namespace kernel {

class Connection;
class ExplosionHost;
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

// One frame of an explosion. The explosion is not written: a document saved
// during an explosion reads back a frame that does nothing.
class Animate_Explosion : public Action {
    QV_DECLARE_PERSISTENT()
public:
    Animate_Explosion() = default;
    explicit Animate_Explosion(ExplosionHost* explosion) : explosion(explosion) {}

    void perform() override;
    bool is_urgent() const override { return false; }

    ExplosionHost* explosion = nullptr;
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
