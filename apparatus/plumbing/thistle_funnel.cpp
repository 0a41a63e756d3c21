/*
 * Lets the liquid in a funnel's bowl run out through its stem when the connected or clamped funnel
 * is clicked. pick() lays the pipe when the funnel is put down and removes it when it is picked up
 * again; click() then chooses the way out from the type of the first link. The tube route,
 * outflow() and pour_into() all pass on the whole volume and then call give_away(), so the liquid
 * leaves the bowl only after the receiver has been given it. With a spigot, click() removes
 * nothing itself: the receiving side gets the funnel and can call back through deliver_into().
 */
#include "apparatus/plumbing/thistle_funnel.h"

#include "apparatus/contents/contents.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/plumbing/inflow.h"
#include "apparatus/plumbing/spigot.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/connections/connection.h"
#include "kernel/connections/stubs.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/apparatus_hosts.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(ThistleFunnel, Vessel, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_thistle_funnel(chemistry::DataFile& in)
{
    return std::make_unique<ThistleFunnel>(in);
}

const kernel::PrototypeTypeRegistration thistle_registration("ThistleFunnel", read_thistle_funnel);

// The stream from the stem's end falls from a throat this wide with this head.
constexpr int stem_half_width = 1;
constexpr double stem_head = 12.0;

}  // namespace

ThistleFunnel::ThistleFunnel() = default;

// The stub lines must come before the low point in the block, and the count is checked while the
// stubs are still held as their concrete type.
ThistleFunnel::ThistleFunnel(chemistry::DataFile& in) : Vessel(in)
{
    flags |= kernel::body_pipe_ends;
    flags &= ~std::uint32_t{kernel::body_shows_contents};
    auto own_stubs = std::make_unique<kernel::Stubs>(in, *this);
    if (own_stubs->count != 1)
        in.fatal_error("Thistle funnel must include one stub");
    stubs = std::move(own_stubs);
    in.expect_identifier("=LowPoint");
    low_point.x = in.read_int();
    low_point.y = in.read_int();
}

ThistleFunnel::ThistleFunnel(kernel::BodyScene* into, const ThistleFunnel& prototype)
    : Vessel(into, prototype), low_point(prototype.low_point)
{
}

ThistleFunnel::~ThistleFunnel()
{
    flags &= ~std::uint32_t{kernel::body_pipe_ends};
    // Only from a parent that is a body of the laboratory: a read abandoned
    // half-way frees what it read in any order, and the relations it read
    // were never checked. Its pipe goes with the funnel's stub.
    const kernel::VariableThings* lab = kernel::laboratory_of(*this);
    if ((flags & kernel::body_attached) && lab && lab->holds_body(parent))
        disconnect_stem();
}

std::unique_ptr<kernel::RigidBody> ThistleFunnel::clone(kernel::BodyScene* into) const
{
    return std::make_unique<ThistleFunnel>(into, *this);
}

void ThistleFunnel::store(platform::ArchiveWriter& out) const
{
    Vessel::store(out);
    kernel::write_sfd(out, link(0));
    kernel::write_point(out, low_point);
}

// Reads the link and then the low point, in the order store() writes them after the vessel's own
// data.
void ThistleFunnel::load(platform::ArchiveReader& in)
{
    Vessel::load(in);
    link(0) = kernel::read_sfd(in);
    low_point = kernel::read_point(in);
    flags |= kernel::body_pipe_ends;
}

// low_point is in the body's own coordinates; the transform turns it into a laboratory point
// wherever the funnel stands.
kernel::Point2D ThistleFunnel::give_fill_point() const { return transform.apply(low_point); }

// A non-null result has a Stuff behind it, so callers use give_stuff() without testing it again.
Incomp* ThistleFunnel::liquid() const
{
    Incomp* contents = incomp_contents();
    return contents && contents->give_stuff() ? contents : nullptr;
}

// An old pipe goes first, which frees the stub for a new one. The carried flag is read before
// Vessel::pick handles the event, while it still tells a funnel being put down from one being
// picked up.
void ThistleFunnel::pick(int keys, int x, int y, int flag)
{
    if (flags & kernel::body_attached)
        disconnect_stem();
    if ((flags & kernel::body_carried) && give_stub_count() == 1 && !give_stub(0).connection)
        connect_stem();
    Vessel::pick(keys, x, y, flag);
}

void ThistleFunnel::connect_stem()
{
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    if (!lab)
        return;
    kernel::Stub& stem = give_stub(0);
    // The search leaves the stem itself out.
    const int enabled = stem.enabled;
    // The old value is saved and put back, not simply set to 1, so a stem that was disabled before
    // stays so.
    stem.enabled = 0;
    kernel::Stub* found = kernel::find_body_stub_at(*lab, stem.position, kernel::pipe_stub);
    stem.enabled = enabled;
    // With no stub there, or one already taken, the funnel is put down unconnected.
    if (!found || found->connection)
        return;
    // The scene owns the pipe from here on.
    auto* pipe = new kernel::Pipe(stem, *lab);
    pipe->place_free_end(stem.position);
    pipe->attach_end(*found);
    pipe->fix_ends();
    // click() and pick() go by body_attached, so the flag is set by hand when the stub has no
    // owning body to attach to.
    if (found->owner)
        attach_to(*found->owner);
    else
        flags |= kernel::body_attached;
}

// Works without a stub or pipe as well; the pipe is removed before the funnel leaves its parent.
void ThistleFunnel::disconnect_stem()
{
    if (give_stub_count() > 0)
        if (kernel::Connection* pipe = give_stub(0).connection)
            pipe->remove();
    detach();
}

void ThistleFunnel::click(int keys, int x, int y, int key_state)
{
    Incomp* contents = liquid();
    if (!(flags & (kernel::body_attached | kernel::body_clamped)) || !contents) {
        Vessel::click(keys, x, y, key_state);
        return;
    }
    // Copied now because pouring changes the contents it is read from.
    const double volume = contents->give_stuff()->volume;
    const kernel::SFD& out = link(0);
    switch (out.type) {
    case kernel::sfd_spigot_end_0:
    case kernel::sfd_spigot_end_1:
        if (auto* spigot = dynamic_cast<Spigot*>(out.target))
            spigot->take_funnel_flow(*this, out.type, volume);
        break;
    case kernel::sfd_glass_tube:
    case kernel::sfd_inner_pipe:
        // Delivery comes before give_away(), since the outlet is handed a reference to the very
        // liquid that is then removed.
        if (kernel::RigidBody* outlet = outlet_of(out))
            outlet->deliver_at_end(*contents->give_stuff(), volume);
        give_away(volume);
        break;
    case kernel::sfd_reserved:
        queue_redraw();
        break;
    // The case of a clamped funnel with nothing on its stem.
    case kernel::sfd_none:
        outflow(give_stub(0).position);
        break;
    default:
        break;
    }
}

// Looks the liquid up afresh, so a funnel that is already empty is just redrawn.
void ThistleFunnel::give_away(double amount)
{
    if (Incomp* contents = liquid())
        contents->remove(amount);
    queue_redraw();
}

void ThistleFunnel::outflow(kernel::Point2D point)
{
    Incomp* contents = liquid();
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    if (!contents || !lab)
        return;
    const chemistry::Stuff& stuff = *contents->give_stuff();
    kernel::StreamRequest fall;
    fall.left = {point.x - stem_half_width, point.y};
    fall.right = {point.x + stem_half_width, point.y};
    fall.head = stem_head;
    fall.stuff = &stuff;
    // A copy of the volume: the stuff is a reference into the bowl, and the same figure is needed
    // for give_away() once the stream has started.
    fall.amount = stuff.volume;
    fall.visible = true;
    kernel::apparatus_services().start_stream(*lab, fall);
    give_away(fall.amount);
}

// The volume is copied before anything is added, so the amount received and the amount removed are
// equal. Over a gas space the liquid is poured from the point; into other contents it is mixed in
// directly.
void ThistleFunnel::pour_into(Contents& contents, kernel::Point2D point)
{
    Incomp* own = liquid();
    if (!own)
        return;
    const chemistry::Stuff& stuff = *own->give_stuff();
    const double volume = stuff.volume;
    if (contents.is_gas) {
        pour_into_gas_space(contents, stuff, volume, point);
    } else {
        contents.add(volume, stuff);
        contents.redraw();
    }
    give_away(volume);
}

}  // namespace apparatus
