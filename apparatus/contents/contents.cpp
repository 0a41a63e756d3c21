/*
 * Keeps the flow links of a vessel's contents and moves volume between contents. The t_ setters
 * record where a change of volume is to go, replacing whatever the link held, and do not move it;
 * t_try_instant_grow and transfer_vol_to act at once. A pair is recorded on both sides, and
 * contents that go tell their partners, so that no link is left pointing at them. The archive part
 * at the end accepts only links that may stand between ticks.
 */
#include "apparatus/contents/contents.h"

#include <algorithm>
#include <string>

#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/constants.h"
#include "kernel/geometry/coordinate.h"
#include "kernel/lab/fume_cupboard.h"
#include "kernel/scene/variable_things.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

void write_link(platform::ArchiveWriter& out, const FlowLink& link)
{
    out.write_i16(static_cast<std::int16_t>(link.kind));
    switch (link.kind) {
    case link_paired:
        // Contents is not itself Persistent, so the cast crosses over to the archived part of the
        // derived object.
        out.write_object(link.partner ? dynamic_cast<const platform::Persistent*>(link.partner) : nullptr);
        break;
    case link_partner_gone:
    case link_vessel:
        out.write_object(link.vessel);
        break;
    default:
        break;
    }
    // Amount and point follow for every kind. A tap or funnel writes no reference to its source.
    out.write_double(link.amount);
    kernel::write_point(out, link.point);
}

// The most a document's link may carry, in cm³: beyond the largest vessel's
// 1700.
constexpr double most_link_volume = 1.0e4;

// A pair of contents, a gone partner, another vessel, a tap or a funnel
// feeding the contents, a flow out of them into a tap or a funnel, and a flow
// into them from open air, the room or a drain are never left standing between
// ticks: a document that names one is damaged. (A pair read from a file could
// name a partner that does not name it back, and outlive it; a link to a
// vessel would keep its pointer after the vessel was deleted.)
FlowLink read_link(platform::ArchiveReader& in, bool inflow)
{
    FlowLink link;
    link.kind = in.read_i16();
    if (link.kind < link_none || link.kind > last_link_kind)
        in.fail("Bad kind of contents link");
    // What passes is narrow: an inflow can only be link_none, an outflow none, mid-air, atmosphere
    // or drain. None of these carries a reference, so the amount can be read straight after the
    // kind.
    const bool refused = link.kind == link_paired || link.kind == link_partner_gone || link.kind == link_vessel ||
                         link.kind == link_tap || link.kind == link_thistle ||
                         (inflow && (link.kind == link_mid_air || link.kind == link_atmosphere ||
                                     link.kind == link_drain));
    if (refused)
        in.fail("A contents link that no tick leaves standing");
    // What a link carries in one tick, either way: never more than any
    // vessel holds.
    link.amount = kernel::read_double_within(in, -most_link_volume, most_link_volume, "Bad amount of a contents link");
    link.point = kernel::read_point(in);
    return link;
}

}  // namespace

Contents::Contents(kernel::VariableThings* lab, Vessel* owner, bool is_gas)
    : owner(owner), is_gas(is_gas ? 1 : 0), lab(lab)
{
    if (owner)
        vessel_box = contents_box = owner->bounds;
}

Contents::~Contents()
{
    // The derived part is already destroyed here. This works because release_links and
    // partner_gone call no virtual method and need only the address and owner of these contents.
    release_links();
}

void Contents::release_links()
{
    // Partners are told before the links are cleared, as the links are the only way to reach them.
    // A second call finds both links empty and does nothing.
    if (in.kind == link_paired && in.partner)
        in.partner->partner_gone(*this);
    if (out.kind == link_paired && out.partner)
        out.partner->partner_gone(*this);
    in.clear();
    out.clear();
}

void Contents::partner_gone(const Contents& partner)
{
    for (FlowLink* link : {&in, &out})
        if (link->kind == link_paired && link->partner == &partner) {
            // Amount and point stay as they were. The owner of the lost partner is kept in its
            // place, so the flow still has a vessel to go to.
            link->kind = link_partner_gone;
            link->partner = nullptr;
            link->vessel = partner.owner;
        }
}

void Contents::check(const char* operation) const
{
    // alive is pure virtual in this class, so check must not be called from its constructor or
    // destructor.
    if (!alive())
        fatal_error("Bad contents in {}", operation);
}

double Contents::give_heat() const
{
    const chemistry::Stuff* stuff = give_stuff();
    // Temperature times heat capacity: 300 K at 400 J/K gives 120000 J. Contents without a mixture
    // hold no heat.
    return stuff ? stuff->temperature() * stuff->heat_capacity : 0.0;
}

double Contents::give_heat_capacity() const
{
    const chemistry::Stuff* stuff = give_stuff();
    return stuff ? stuff->heat_capacity : 0.0;
}

int Contents::t_try_instant_grow(double& amount)
{
    check("t_try_instant_grow");
    // With capacity 100 and volume 90, an amount of 4 fits: volume becomes 94 and the result is 1.
    // An amount of 15 fills the vessel to 100, leaves 5 in amount and returns 0. On success amount
    // is not reduced, so the caller must go by the result.
    const double room = (owner ? owner->capacity : 0.0) - volume;
    if (room >= amount) {
        volume += amount;
        return 1;
    }
    volume += room;
    amount -= room;
    return 0;
}

void Contents::t_grow(double amount)
{
    check("t_grow");
    // Adds up over several calls; volume itself is not touched here.
    pending_growth += amount;
}

void Contents::t_to_atmosw(double amount)
{
    check("t_to_atmosw");
    // Clearing first, here and in the other setters, drops any partner, vessel, source or point
    // left from the previous kind.
    out.clear();
    out.kind = link_atmosphere;
    out.amount = amount;
}

void Contents::t_tinter_sump(Contents& other, double amount)
{
    check("t_tinter_sump");
    // Both sides get the same amount and name each other, which partner_gone relies on when either
    // of them goes.
    out.clear();
    out.kind = link_paired;
    out.partner = &other;
    out.amount = amount;
    other.in.clear();
    other.in.kind = link_paired;
    other.in.partner = this;
    other.in.amount = amount;
}

void Contents::t_to_vessel(Vessel& vessel, double amount)
{
    out.clear();
    out.kind = link_vessel;
    out.vessel = &vessel;
    out.amount = amount;
}

void Contents::t_midair(double amount, kernel::Point2D point)
{
    check("t_midair");
    out.clear();
    out.kind = link_mid_air;
    out.amount = amount;
    out.point = point;
}

void Contents::t_to_null(double amount)
{
    check("t_to_null");
    out.clear();
    out.kind = link_drain;
    out.amount = amount;
}

void Contents::t_push_liq_effect(kernel::Point2D point)
{
    check("t_push_liq_effect");
    // The point belongs to the receiving side, so it is stored in the partner's in link. Call this
    // after t_tinter_sump, which clears both links and would wipe the point.
    if (out.partner)
        out.partner->in.point = point;
}

void Contents::t_suck_liq_effecrt(kernel::Point2D point)
{
    check("t_suck_liq_effecrt");
    // The liquid leaves from here, so the point goes into this side's own link, again after the
    // setter that clears it.
    out.point = point;
}

void Contents::t_push_gas_effect(kernel::Point2D point)
{
    check("t_push_gas+effect");
    // Gas pushed out bubbles up in the partner's liquid; without a paired outflow nothing happens.
    if (out.partner)
        out.partner->set_bubbling(point);
}

void Contents::t_suck_gas_effect(kernel::Point2D point)
{
    check("t_suck+gas+effect");
    // Gas drawn in bubbles through these contents, so no link is needed.
    set_bubbling(point);
}

void Contents::t_from_tap(InflowSource& tap, double amount, kernel::Point2D point)
{
    in.clear();
    in.kind = link_tap;
    in.source = &tap;
    in.amount = amount;
    in.point = point;
}

void Contents::t_from_thistle(InflowSource& funnel, double amount, kernel::Point2D point)
{
    in.clear();
    in.kind = link_thistle;
    in.source = &funnel;
    in.amount = amount;
    in.point = point;
}

int Contents::transfer_vol_to(Contents& dest, double amount)
{
    check("transfer_vol_to");
    if (const chemistry::Stuff* stuff = give_stuff()) {
        // Asked for 50 with 30 held, it moves 30, and both sides use that figure.
        const double moved = std::min(amount, stuff->volume);
        // The add comes first because remove may empty and discard these contents along with the
        // mixture being copied from. Nothing of this object may be used after remove.
        dest.add(moved, *stuff);
        return remove(moved);
    }
    // Without a mixture to hand over, the destination is filled with room air instead.
    dest.create_vol(amount);
    return remove(amount);
}

void Contents::create_vol(double amount)
{
    check("create_vol");
    // Adds nothing when there is no laboratory or it has no room air.
    if (lab && lab->room_air())
        add(amount, *lab->room_air());
}

bool Contents::vent_to_atmosphere() const
{
    check("vent_to_atmosphere");
    if (!give_stuff())
        return false;
    // Contents without a vessel always vent to the room; otherwise it depends on where the vessel
    // stands.
    if (!owner)
        return true;
    return !kernel::vented_box(owner->bounds);
}

void Contents::store_contents(platform::ArchiveWriter& out_archive) const
{
    // load_contents reads these fields in the same order, so the two must change together. The
    // live tag closes the record.
    out_archive.write_object(owner);
    kernel::write_bounding_box(out_archive, vessel_box);
    kernel::write_bounding_box(out_archive, contents_box);
    out_archive.write_double(volume);
    out_archive.write_i32(is_gas);
    write_link(out_archive, in);
    write_link(out_archive, out);
    out_archive.write_double(pending_growth);
    out_archive.write_i32(kernel::ContainerContents::live_tag);
}

void Contents::load_contents(platform::ArchiveReader& archive)
{
    // The laboratory is not archived but taken from the scene being loaded; it is null if that
    // scene is not a VariableThings.
    lab = dynamic_cast<kernel::VariableThings*>(kernel::loading_scene);
    owner = archive.read_object<Vessel>();
    vessel_box = kernel::read_bounding_box(archive);
    contents_box = kernel::read_bounding_box(archive);
    volume = kernel::read_double_within(archive, 0.0, kernel::max_document_volume, "Bad volume of contents");
    is_gas = archive.read_i32();
    if (is_gas != 0 && is_gas != 1)
        archive.fail("Bad gas flag of contents");
    in = read_link(archive, true);
    out = read_link(archive, false);
    // Growth still waiting may be a shrinkage, so unlike volume it may be negative.
    pending_growth = kernel::read_double_within(archive, -kernel::max_document_volume, kernel::max_document_volume,
                                                "Bad pending growth of contents");
    // Being the last field, the tag also fails the load when the fields before it were read out of
    // step.
    if (archive.read_i32() != kernel::ContainerContents::live_tag)
        archive.fail("Contents stored dead");
}

}  // namespace apparatus
