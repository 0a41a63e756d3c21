#include "kernel/connections/connection.h"

#include <vector>

#include "kernel/connections/pipe_bko.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/rubber_fgo.h"
#include "kernel/scheduler/scene_actions.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/connections/stubs.h"
#include "kernel/scene/variable_things.h"
#include "kernel/connections/wire_bgo.h"

namespace kernel {

QV_IMPLEMENT_ABSTRACT(Connection, platform::Persistent);
QV_IMPLEMENT_PERSISTENT(Pipe, Connection, 1);
QV_IMPLEMENT_PERSISTENT(Wire, Connection, 1);

namespace {

// Every connection alive, so that stubs that go can be let go of by all that
// name them, also by the connections of a damaged document that name a stub
// without being plugged into it.
std::vector<Connection*>& live_connections()
{
    static std::vector<Connection*> live;
    return live;
}

}  // namespace

Connection::Connection() : scene(scene_being_read()) { live_connections().push_back(this); }

Connection::Connection(Stub& stub, VariableThings& scene) : scene(&scene), claimed(true)
{
    ends[0] = {&stub, stub.position, end_attached};
    stub.connection = this;
    ends[1] = {nullptr, stub.position, end_free};
    live_connections().push_back(this);
}

Connection::~Connection()
{
    cancel_pending();
    if (rubber)
        rubber->connection = nullptr;
    forget_connection(*this);
    std::erase(live_connections(), this);
}

std::vector<Connection*> Connection::of_scene(const VariableThings& scene)
{
    std::vector<Connection*> found;
    for (Connection* connection : live_connections())
        if (connection->scene == &scene)
            found.push_back(connection);
    return found;
}

void Connection::forget_stub(const Stub& stub)
{
    for (Connection* connection : live_connections())
        for (ConnectionEnd& end : connection->ends)
            if (end.stub == &stub) {
                end.stub = nullptr;
                end.state = end_free;
            }
}

void Connection::place_free_end(Point2D point)
{
    ends[1].point = point;
    create_rubber();
    rubber_shown = 1;
    cancel_pending();
}

void Connection::drag_free_end(Point2D point)
{
    if (ends[1].state == end_free)
        ends[1].point = point;
    else if (ends[0].state == end_free)
        ends[0].point = point;
    show_rubber();
    cancel_pending();
}

void Connection::attach_end(Stub& stub)
{
    ConnectionEnd* end = ends[1].state == end_free ? &ends[1] : ends[0].state == end_free ? &ends[0] : nullptr;
    if (end) {
        *end = {&stub, stub.position, end_attached};
        stub.connection = this;
    }
    if (ends[0].state == end_attached && ends[1].state == end_attached) {
        schedule_regenerate();
        return;
    }
    cancel_pending();
    show_rubber();
}

void Connection::detach_end(Stub& stub, Point2D point)
{
    ConnectionEnd* end = ends[1].stub == &stub ? &ends[1] : ends[0].stub == &stub ? &ends[0] : nullptr;
    if (end) {
        stub.connection = nullptr;
        *end = {nullptr, point, end_free};
    }
    cancel_pending();
    show_rubber();
}

void Connection::end_moved(Stub& stub)
{
    // A body read as part of this connection's own read places its stubs: the
    // document's end points, rubber line and rebuild follow and stand, and a
    // rubber line made now would be left behind in the foreground list.
    if (reading)
        return;
    ConnectionEnd* end = ends[1].stub == &stub ? &ends[1] : ends[0].stub == &stub ? &ends[0] : nullptr;
    if (end) {
        // A move by zero pixels leaves the drawing alone.
        if (end->point == stub.position)
            return;
        end->state = end_moving;
        end->point = stub.position;
    }
    cancel_pending();
    show_rubber();
}

void Connection::end_settled(Stub& stub)
{
    ConnectionEnd* end = ends[0].stub == &stub ? &ends[0] : ends[1].stub == &stub ? &ends[1] : nullptr;
    if (end)
        end->state = end_attached;
    if (ends[0].state == end_attached && ends[1].state == end_attached)
        schedule_regenerate();
    else
        show_rubber();
}

void Connection::remove()
{
    unfix_ends();
    for (ConnectionEnd& end : ends)
        if (end.stub && end.stub->connection == this)
            end.stub->connection = nullptr;
    cancel_pending();
    if (rubber_shown == 1)
        delete_rubber();
    else
        delete_drawing();
    delete this;
}

void Connection::fix_ends()
{
    if (fixed)
        return;
    for (ConnectionEnd& end : ends)
        if (end.stub)
            end.stub->enabled = 0;
    fixed = 1;
}

void Connection::unfix_ends()
{
    for (ConnectionEnd& end : ends)
        if (end.stub)
            end.stub->enabled = 1;
    fixed = 0;
}

void Connection::regenerate()
{
    pending = nullptr;
    // A damaged document may name a rebuild of a connection with a free end.
    if (rubber_shown == 0 || !ends[0].stub || !ends[1].stub)
        return;
    delete_rubber();
    create_drawing();
    rubber_shown = 0;
}

void Connection::schedule_regenerate()
{
    if (pending || !scene)
        return;
    Scheduler* scheduler = scene->hooks().scheduler();
    if (!scheduler)
        return;
    auto action = std::make_unique<Regenerate_Conn>(this);
    pending = action.get();
    if (scene->hooks().flags().pause_mask & pause_user)
        scheduler->schedule_now(std::move(action));
    else
        scheduler->schedule_delayed(std::move(action), regenerate_delay);
}

Stub* Connection::other_stub(const Stub& stub) const
{
    return ends[0].stub == &stub ? ends[1].stub : ends[0].stub;
}

void Connection::forget_pending(const Regenerate_Conn* action)
{
    if (pending == action)
        pending = nullptr;
}

void Connection::forget_rubber(const RubberFGO* object)
{
    if (rubber == object)
        rubber = nullptr;
}

void Connection::claim(platform::ArchiveReader& in, Connection* connection)
{
    if (!connection || connection->claimed || connection->reading)
        return;
    in.take(connection).release();
    connection->claimed = true;
}

void Connection::show_rubber()
{
    if (rubber_shown == 1) {
        update_rubber();
        return;
    }
    rubber_shown = 1;
    delete_drawing();
    create_rubber();
}

void Connection::cancel_pending()
{
    if (!pending)
        return;
    pending->connection = nullptr;
    pending = nullptr;
}

void Connection::update_rubber()
{
    delete_rubber();
    create_rubber();
}

BoundingBox Connection::make_rubber()
{
    // A damaged document can hold a rubber line beside the finished drawing;
    // it goes before the new one, which would otherwise lose it.
    if (rubber && scene)
        scene->add_dirty_rect(drop_rubber(true));
    rubber = new RubberFGO(scene, ends[0].point, ends[1].point);
    rubber->connection = this;
    return rubber->give_rect();
}

BoundingBox Connection::drop_rubber(bool hide_first)
{
    if (!rubber)
        return {};
    if (hide_first && scene && scene->give_screen())
        rubber->hide(*scene->give_screen());
    const BoundingBox box = rubber->give_rect();
    rubber->connection = nullptr;
    delete rubber;
    rubber = nullptr;
    return box;
}

void Connection::enter_drawing(std::unique_ptr<BackgroundObject> object)
{
    drawing = object.get();
    scene->damaged_area = bb_union(scene->damaged_area, object->give_bb());
    scene->add_background(std::move(object));
    scene->full_redraw = 1;
}

void Connection::delete_drawing()
{
    if (!drawing)
        return;
    const std::unique_ptr<BackgroundObject> taken = scene->remove_background(drawing);
    drawing = nullptr;
    if (taken)
        scene->damaged_area = bb_union(scene->damaged_area, taken->give_bb());
    scene->full_redraw = 1;
}

void Connection::store(platform::ArchiveWriter& out) const
{
    for (const ConnectionEnd& end : ends) {
        write_stub_ref(out, end.stub);
        write_point(out, end.point);
        out.write_i32(end.state);
    }
    out.write_i32(rubber_shown);
    out.write_object(pending);
    out.write_i32(fixed);
}

void Connection::load(platform::ArchiveReader& in)
{
    reading = true;
    scene = scene_being_read();
    for (ConnectionEnd& end : ends) {
        end.stub = read_stub_ref(in);
        end.point = read_near_point(in, "A connection's end far from the laboratory");
        end.state = in.read_i32();
    }
    rubber_shown = in.read_i32();
    // A rebuild still being read names its connection when its read is done.
    Regenerate_Conn* awaited = in.read_object<Regenerate_Conn>();
    if (awaited && awaited->connection != this && !(awaited->connection == nullptr && in.is_being_read(awaited)))
        in.fail("A connection waits for the rebuild of another");
    pending = awaited;
    fixed = in.read_i32();
}

void Connection::store_drawings(platform::ArchiveWriter& out) const
{
    out.write_object(drawing);
    out.write_object(rubber);
}

void Connection::load_drawings(platform::ArchiveReader& in, const platform::RuntimeClass& drawing_class)
{
    drawing = static_cast<BackgroundObject*>(in.read_object_of(drawing_class));
    RubberFGO* line = in.read_object<RubberFGO>();
    if (line && line->connection && line->connection != this)
        in.fail("Two connections share a rubber line");
    rubber = line;
    if (rubber)
        rubber->connection = this;
    reading = false;
}

void Pipe::remove()
{
    Stub* first = ends[0].stub;
    Stub* second = ends[1].stub;
    Connection::remove();
    // Re-linking one end updates the links on both sides; the second end is
    // needed only when the first belongs to no pipe-carrying body (or to one
    // being destroyed).
    if (first && second && !relink_pipe_stub(*first))
        relink_pipe_stub(*second);
}

void Pipe::attach_end(Stub& stub)
{
    Connection::attach_end(stub);
    relink_pipe_stub(stub);
}

void Pipe::detach_end(Stub& stub, Point2D point)
{
    Connection::detach_end(stub, point);
    relink_pipe_stub(stub);
}

void Pipe::create_rubber()
{
    scene->add_dirty_rect(make_rubber());
}

void Pipe::delete_rubber()
{
    if (!rubber)
        return;
    BoundingBox box = drop_rubber(true);
    box.min_x -= 1;
    box.min_y -= 4;
    scene->add_dirty_rect(box);
}

void Pipe::create_drawing()
{
    enter_drawing(std::make_unique<PipeBKO>(ends[0].point, ends[1].point, ends[0].stub->angle, ends[1].stub->angle,
                                            *scene));
}

void Pipe::store(platform::ArchiveWriter& out) const
{
    Connection::store(out);
    store_drawings(out);
}

void Pipe::load(platform::ArchiveReader& in)
{
    Connection::load(in);
    load_drawings(in, PipeBKO::class_info);
}

void Wire::remove()
{
    Stub* first = ends[0].stub;
    Stub* second = ends[1].stub;
    Connection::remove();
    // A stub whose body is being destroyed has no owner any more; the cell
    // at the other end still needs its re-check.
    if (first && second)
        recheck_stub_cell(first->owner ? *first : *second);
}

void Wire::attach_end(Stub& stub)
{
    Connection::attach_end(stub);
    recheck_stub_cell(stub);
}

void Wire::detach_end(Stub& stub, Point2D point)
{
    Connection::detach_end(stub, point);
    recheck_stub_cell(stub);
}

void Wire::create_rubber()
{
    scene->invalidate(make_rubber(), false);
}

void Wire::delete_rubber()
{
    if (!rubber)
        return;
    scene->invalidate(drop_rubber(false), false);
}

void Wire::create_drawing()
{
    auto directed = [](const Stub* stub) { return stub->owner && (stub->owner->flags & body_insertable) != 0; };
    enter_drawing(std::make_unique<WireBGO>(ends[0].point, ends[0].stub->angle, ends[1].point, ends[1].stub->angle,
                                            colour, *scene, directed(ends[0].stub), directed(ends[1].stub)));
}

void Wire::store(platform::ArchiveWriter& out) const
{
    Connection::store(out);
    store_drawings(out);
}

void Wire::load(platform::ArchiveReader& in)
{
    Connection::load(in);
    load_drawings(in, WireBGO::class_info);
}

}  // namespace kernel
