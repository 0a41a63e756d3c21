#include "kernel/scheduler/transfer_actions.h"

#include <algorithm>
#include <cmath>

#include "chemistry/mixture/stuff.h"
#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/geometry/point.h"
#include "kernel/scene/scene_bodies.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/bodies/sound.h"
#include "kernel/scene/ui_hooks.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(Transfer_Incomp, Action, 1);
QV_IMPLEMENT_PERSISTENT(Stream_Transfer_Incomp, Action, 1);
QV_IMPLEMENT_PERSISTENT(Dropper_Drop, Action, 1);

namespace {

void queue_redraw(VariableThings* scene, RigidBody& body)
{
    if (SceneBodies* bodies = scene->hooks().scene_bodies())
        bodies->queue_rebuild(body);
}

// A reference that must be a container body when present.
VesselBody* read_vessel(platform::ArchiveReader& in)
{
    return in.read_object<VesselBody>();
}

// The vessel holding the contents is the body.
bool holds(const IncompHost* contents, const RigidBody& body)
{
    const auto* vessel = dynamic_cast<const VesselBody*>(&body);
    return vessel && contents && contents->vessel() == static_cast<const chemistry::VesselHost*>(vessel);
}

}  // namespace

void Transfer_Incomp::perform()
{
    if (amount <= 0.0)
        return;
    document_flags().force_advance = 1;
    if (!source || !destination)
        return;
    IncompHost* contents = source->give_incomp();
    chemistry::Stuff* mixture = contents ? contents->give_stuff() : nullptr;
    // An emptied source has nothing left to give.
    if (!mixture)
        return;
    SoundPlayer& player = *scene->give_sound_player();
    if (mixture->has_indicator)
        player.play(snd_drip);
    else if (mixture->kind == chemistry::MixtureKind::solid)
        player.play(snd_shortfiz);
    else
        player.play(snd_shortstr);
    // Never more than the source holds: two takers queued in one step share
    // what is there.
    const double moved = std::min(amount, mixture->volume);
    destination->add_stuff(moved, *mixture, 1);
    if (contents->remove(moved) != 0) {
        SceneBodies* bodies = scene_bodies();
        if (bodies && bodies->has_drag_frame()) {
            source->discard_incomp();
            bodies->queue_rebuild(*source);
        }
    }
    queue_redraw(scene, *destination);
}

bool Transfer_Incomp::refers_to(const RigidBody& body) const
{
    return &body == source || &body == destination;
}

void Transfer_Incomp::store(platform::ArchiveWriter& out) const
{
    out.write_object(source);
    out.write_object(destination);
    out.write_double(amount);
}

void Transfer_Incomp::load(platform::ArchiveReader& in)
{
    source = read_vessel(in);
    destination = read_vessel(in);
    amount = in.read_double();
    if (!std::isfinite(amount))
        in.fail("Bad amount of a transfer");
}

Stream_Transfer_Incomp::Stream_Transfer_Incomp() : portion(std::make_unique<chemistry::Stuff>()) {}

Stream_Transfer_Incomp::Stream_Transfer_Incomp(VariableThings* scene, IncompHost* source, VesselBody* destination,
                                               StreamHost* stream, int outlet, const chemistry::Stuff& mixture,
                                               double amount, std::string name)
    : stream(stream),
      source(source),
      outlet(outlet),
      name(std::move(name)),
      destination(destination),
      amount(amount),
      portion(std::make_unique<chemistry::Stuff>(mixture, 0.0, chemistry::PortionMode::copy))
{
    this->scene = scene;
    if (portion->volume < amount)
        this->amount = 0.75 * portion->volume;
    if (source)
        source->connect_to_stl(outlet, this);
    if (destination)
        destination->pending_pour = this;
}

Stream_Transfer_Incomp::~Stream_Transfer_Incomp()
{
    if (source)
        source->disconnect_from_stl(outlet, this);
    end_stream();
    // A destination in its own destruction cancels the transfer; then only
    // its base part is left, and nothing reads the registration again.
    const RigidBody* landing = destination;
    if (landing && landing->marker == RigidBody::live_marker && destination->pending_pour == this)
        destination->pending_pour = nullptr;
}

void Stream_Transfer_Incomp::perform()
{
    if (source) {
        source->disconnect_from_stl(outlet, this);
        end_stream();
        IncompHost* from = source;
        source = nullptr;
        // Two outlets pouring in one tick each ask for up to three quarters
        // of the contents: the landing carries only what actually left.
        const chemistry::Stuff* held = from->give_stuff();
        const double before = held ? held->volume : 0.0;
        // What lands is what leaves now: the contents may have reacted or
        // evaporated since the stream was built. Never more than is there:
        // asking for more would discard the contents whole, the solids left
        // behind with them.
        const bool refreshed = held != nullptr;
        if (refreshed) {
            portion = std::make_unique<chemistry::Stuff>(*held, 0.0, chemistry::PortionMode::copy);
            amount = std::min(amount, before);
        }
        if (from->remove(amount)) {
            const chemistry::Stuff* after = from->give_stuff();
            amount = std::min(amount, std::max(before - (after ? after->volume : 0.0), 0.0));
        } else {
            // The contents went whole.
            amount = before;
        }
        // The share of the portion that left, measured on the portion itself,
        // so that every element lands as it left.
        if (refreshed && before > 0.0)
            amount *= portion->volume / before;
    }
    if (destination) {
        if (destination->pending_pour == this)
            destination->pending_pour = nullptr;
        destination->add_stuff(amount, *portion, 1);
        queue_redraw(scene, *destination);
    }
    document_flags().force_advance = 1;
}

void Stream_Transfer_Incomp::end_stream()
{
    // The stream belongs to the scene that shows it. One that a read made is
    // the read's until the scene takes it, and goes with a read abandoned.
    if (stream && scene && scene->holds_foreground(stream))
        delete stream;
    stream = nullptr;
}

bool Stream_Transfer_Incomp::refers_to(const RigidBody& body) const
{
    return holds(source, body) || &body == destination;
}

void Stream_Transfer_Incomp::store(platform::ArchiveWriter& out) const
{
    out.write_object(stream);
    out.write_object(source);
    out.write_i32(outlet);
    out.write_string(name);
    out.write_object(destination);
    out.write_double(amount);
    portion->store(out);
}

void Stream_Transfer_Incomp::load(platform::ArchiveReader& in)
{
    scene = scene_being_read();
    // What it refers to is held aside until the whole transfer is read: one
    // whose read fails names nothing, so its end touches nothing the reader
    // may already have freed.
    StreamHost* read_stream = in.read_object<StreamHost>();
    IncompHost* read_source = in.read_object<IncompHost>();
    outlet = in.read_i32();
    if (outlet < 0 || outlet > 2)
        in.fail("Bad outlet slot of a stream transfer");
    name = in.read_string();
    VesselBody* read_destination = read_vessel(in);
    amount = in.read_double();
    if (!std::isfinite(amount))
        in.fail("Bad amount of a stream transfer");
    portion->load(in);
    stream = read_stream;
    source = read_source;
    destination = read_destination;
    if (destination)
        destination->pending_pour = this;
}

void Dropper_Drop::perform()
{
    IncompHost* contents = dropper ? dropper->give_incomp() : nullptr;
    chemistry::Stuff* mixture = contents ? contents->give_stuff() : nullptr;
    if (!mixture)
        return;
    ApparatusServices& services = apparatus_services();
    if (first)
        services.release_drops(*dropper);
    DropHost* drop = services.find_drop(*dropper, part, edge);
    if (!first && !drop)
        return;
    // What the drop grows by leaves the dropper, so what falls is what the
    // dropper lost; the last of the contents goes into the drop, which falls.
    const bool last = mixture->volume <= drop_growth;
    const double growth = last ? mixture->volume : drop_growth;
    const double volume = (drop ? drop->give_volume() : 0.0) + growth;
    if (drop)
        scene->invalidate(drop->give_box(), false);
    if (volume > drop_limit || last) {
        if (drop)
            services.delete_drop(*dropper, part, edge);
        if (!contents->is_connected_to_stl(1))
            services.start_stream(*scene, {nozzle, nozzle + Point2D{1, 0}, 12.0, 1, mixture, volume, false,
                                           dropper->give_display_name()});
        scene->give_sound_player()->play(snd_drip);
    } else if (drop) {
        drop->grow(growth);
    } else {
        services.add_drop(*dropper, part, edge, nozzle, growth, *mixture);
    }
    // An emptied dropper's contents are gone, and its chain with them.
    if (contents->remove(growth) == 0)
        return;
    if (Scheduler* queues = scheduler())
        queues->schedule_next_tick(std::make_unique<Dropper_Drop>(dropper, part, edge, 0, nozzle));
}

bool Dropper_Drop::refers_to(const RigidBody& body) const
{
    return &body == dropper;
}

void Dropper_Drop::store(platform::ArchiveWriter& out) const
{
    out.write_object(dropper);
    out.write_i32(part);
    out.write_i32(edge);
    out.write_i32(first);
    write_point(out, nozzle);
}

void Dropper_Drop::load(platform::ArchiveReader& in)
{
    dropper = read_vessel(in);
    part = in.read_i32();
    edge = in.read_i32();
    first = in.read_i32();
    nozzle = read_near_point(in, "A dropper's nozzle far from the laboratory");
}

}  // namespace kernel
