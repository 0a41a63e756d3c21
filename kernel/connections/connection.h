#pragma once
// Wires and pipes: flexible links the user lays between two stubs. Each end
// is plugged into a stub or free at a point. While an end is free or its body
// moves, the link shows as a thin rubber line over the bodies; half a second
// of simulated time after both ends came to rest in stubs, the line gives way
// to the finished drawing in the background (PipeBKO, WireBGO). Plugging and
// unplugging a pipe re-links the apparatus at its ends; a wire makes the
// circuit code re-check the cell behind the stub.
//
// A connection owns itself: it is referred to by its two stubs, and removing
// it (by the view, or by the destruction of a body's stubs) deletes it.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/geometry/bounding_box.h"
#include "kernel/geometry/point.h"
#include "platform/archive.h"

namespace kernel {

class BackgroundObject;
class Regenerate_Conn;
class RubberFGO;
class VariableThings;
struct Stub;

enum ConnectionEndState : int {
    // Plugged into a stub at rest.
    end_attached = 0,
    // Plugged into a stub whose body is moving.
    end_moving = 1,
    // Not plugged; the end lies at its point.
    end_free = 2,
};

struct ConnectionEnd {
    Stub* stub = nullptr;
    // The stub's position while plugged, the free point otherwise.
    Point2D point;
    int state = end_free;
};

// Half a second of simulated time between coming to rest and the finished
// drawing.
inline constexpr int regenerate_delay = 500;

class Connection : public platform::Persistent {
    QV_DECLARE_PERSISTENT()

public:
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Unfixes, unplugs both ends, takes the drawing away and deletes the
    // connection.
    virtual void remove();
    // Plugs the free end (end 1 first) into the stub.
    virtual void attach_end(Stub& stub);
    // Unplugs the end in the stub (end 1 first), leaving it free at the point.
    virtual void detach_end(Stub& stub, Point2D point);

    // The view lays a connection: end 1 is placed, then dragged.
    void place_free_end(Point2D point);
    void drag_free_end(Point2D point);
    // From the body's geometry update and its coming to rest.
    void end_moved(Stub& stub);
    void end_settled(Stub& stub);
    // A fixed connection makes its stubs refuse others until it is removed.
    void fix_ends();
    void unfix_ends();
    // Run by the queued Regenerate_Conn: the rubber line gives way to the
    // finished drawing.
    void regenerate();
    void schedule_regenerate();

    // The stub at the other end from this one; null when that end is free.
    Stub* other_stub(const Stub& stub) const;

    // The queued rebuild and the rubber line tell the connection when they
    // are destroyed (the scene deletes its overlays when it is cleared).
    void forget_pending(const Regenerate_Conn* action);
    void forget_rubber(const RubberFGO* object);

    // Takes ownership of a connection read from an archive for the
    // connection itself, once; every reader of a connection reference calls
    // it after the read.
    static void claim(platform::ArchiveReader& in, Connection* connection);

    // Every end plugged into the stub, or naming it, lets it go: the stub's
    // body is going.
    static void forget_stub(const Stub& stub);
    // The live connections of that scene.
    static std::vector<Connection*> of_scene(const VariableThings& scene);

    // False while the archive that read the connection still owns it (a
    // read that failed before anything claimed it): the archive frees it.
    bool is_claimed() const { return claimed; }

    RubberFGO* give_rubber() const { return rubber; }
    BackgroundObject* give_drawing() const { return drawing; }

    // The ends, rubber_shown, pending, fixed; Pipe and Wire add the drawing
    // and the rubber.
    void store(platform::ArchiveWriter& out) const override;
    // The connection belongs to the scene being read.
    void load(platform::ArchiveReader& in) override;

    std::array<ConnectionEnd, 2> ends{};
    // 1 while the rubber line is shown, 0 while the finished drawing is.
    int rubber_shown = 0;
    int fixed = 0;
    VariableThings* scene = nullptr;
    // Owned by the Scheduler.
    Regenerate_Conn* pending = nullptr;

protected:
    // For reading a document.
    Connection();
    // End 0 plugged into the stub, end 1 free at the stub's position.
    Connection(Stub& stub, VariableThings& scene);

    virtual void create_rubber() = 0;
    virtual void delete_rubber() = 0;
    virtual void create_drawing() = 0;
    void update_rubber();
    // The drawing leaves the background list and the scene redraws its area.
    // Only the list's entry is used, so a drawing the scene already freed is
    // simply forgotten.
    void delete_drawing();

    void show_rubber();
    void cancel_pending();
    // The rubber line between the two end points, and taking it away; the
    // rubber's area goes to the caller.
    BoundingBox make_rubber();
    BoundingBox drop_rubber(bool hide_first);
    // The drawing enters the background list and the scene redraws its area.
    void enter_drawing(std::unique_ptr<BackgroundObject> object);
    // The drawing and the rubber references of a stored Pipe or Wire.
    void store_drawings(platform::ArchiveWriter& out) const;
    void load_drawings(platform::ArchiveReader& in, const platform::RuntimeClass& drawing_class);

    // In the scene's background list while shown.
    BackgroundObject* drawing = nullptr;
    // In the scene's foreground list while shown.
    RubberFGO* rubber = nullptr;

private:
    // While the fields are read, and whether the connection owns itself yet.
    bool reading = false;
    bool claimed = false;
};

class Pipe : public Connection {
    QV_DECLARE_PERSISTENT()

public:
    Pipe() = default;
    Pipe(Stub& stub, VariableThings& scene) : Connection(stub, scene) {}

    // Relinks the apparatus at the ends that outlive the pipe.
    void remove() override;
    void attach_end(Stub& stub) override;
    void detach_end(Stub& stub, Point2D point) override;

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

private:
    void create_rubber() override;
    void delete_rubber() override;
    void create_drawing() override;
};

class Wire : public Connection {
    QV_DECLARE_PERSISTENT()

public:
    // The colour a wire's drawing is built with.
    static constexpr std::uint32_t colour = 0x008000;

    Wire() = default;
    Wire(Stub& stub, VariableThings& scene) : Connection(stub, scene) {}

    void remove() override;
    void attach_end(Stub& stub) override;
    void detach_end(Stub& stub, Point2D point) override;

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

private:
    void create_rubber() override;
    void delete_rubber() override;
    void create_drawing() override;
};

}  // namespace kernel
