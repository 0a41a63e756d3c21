/*
 * Tracks which liquid each of the bridge's two tips reaches, and the half-cells that use the
 * bridge as an electrode. Each tick follow_tips compares the liquids reached with end_contents and
 * tells only those that changed; half-cells enter and leave through attach_cell and detach_cell.
 * give_next_cell leads from one half to the other, which lets the two be joined. Liquids and cells
 * are not archived, so both arrays stay null after a load until the tips are followed again.
 */
#include "apparatus/cells/salt_bridge.h"

#include <utility>

#include "apparatus/cells/vessel_cell.h"
#include "apparatus/contents/incomp.h"
#include "chemistry/database/data_file.h"
#include "kernel/bodies/body_hosts.h"
#include "kernel/connections/bus_ends.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(SaltBridge, kernel::RigidBody, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_bridge(chemistry::DataFile& in) { return std::make_unique<SaltBridge>(in); }

const kernel::PrototypeTypeRegistration bridge_registration("SaltBridge", read_bridge);

}  // namespace

SaltBridge::SaltBridge(chemistry::DataFile& in) : kernel::RigidBody(in)
{
    flags |= kernel::body_cell;
    auto ends = std::make_unique<kernel::BusEnds>(in);
    // follow_tips reads ends 0 and 1 without looking at the count, so exactly two are required
    // here.
    if (ends->count != 2)
        in.fatal_error("Saltbridge must include two business ends");
    bus_ends = std::move(ends);
    reserved_c = 0;
}

SaltBridge::SaltBridge(kernel::BodyScene* into, const SaltBridge& prototype) : kernel::RigidBody(into, prototype)
{
    reserved_c = 0;
}

SaltBridge::~SaltBridge()
{
    if (!(flags & kernel::body_prototype)) {
        // Each slot is emptied before the call out, so a call back into forget_contents or
        // detach_cell finds nothing left to clear.
        for (Incomp*& contents : end_contents)
            if (Incomp* left = std::exchange(contents, nullptr))
                left->detach_salt_bridge(*this);
        for (VesselCell*& cell : cells)
            if (VesselCell* going = std::exchange(cell, nullptr))
                destroy_vessel_cell(*going);
    }
    flags &= ~kernel::body_cell;
}

std::unique_ptr<kernel::RigidBody> SaltBridge::clone(kernel::BodyScene* into) const
{
    return std::make_unique<SaltBridge>(into, *this);
}

void SaltBridge::store(platform::ArchiveWriter& out) const
{
    kernel::RigidBody::store(out);
    // load reads back four references, so the number must stay the same in both.
    for (int i = 0; i < 4; ++i)
        out.write_object(nullptr);
}

void SaltBridge::load(platform::ArchiveReader& in)
{
    kernel::RigidBody::load(in);
    for (int i = 0; i < 4; ++i)
        if (in.read_object<platform::Persistent>())
            in.fail("A salt bridge names liquids or cells; it finds them again itself");
    kernel::process_after_load.push_back(this);
}

void SaltBridge::process()
{
    follow_tips();
    schedule_process_next_tick();
}

void SaltBridge::follow_tips()
{
    auto* ends = dynamic_cast<kernel::BusEnds*>(bus_ends.get());
    for (int i = 0; ends && i < 2; ++i) {
        auto* reached = dynamic_cast<Incomp*>(ends->ends[static_cast<std::size_t>(i)].incomp);
        Incomp*& held = end_contents[i];
        if (reached == held)
            continue;
        // The slot already holds the new liquid when the old one is told, and the old one is left
        // before the new one is joined. A tip lifted into open air only detaches.
        if (Incomp* left = std::exchange(held, reached))
            left->detach_salt_bridge(*this);
        if (reached)
            reached->attach_salt_bridge(*this);
    }
}

void SaltBridge::attach_cell(VesselCell& cell) { (cells[0] ? cells[1] : cells[0]) = &cell; }

void SaltBridge::detach_cell(VesselCell& cell)
{
    // The other cell is not moved down, so slot 1 may be filled while slot 0 is empty.
    if (cells[0] == &cell)
        cells[0] = nullptr;
    else if (cells[1] == &cell)
        cells[1] = nullptr;
}

Cell* SaltBridge::give_next_cell(const Vessel* from, int& first)
{
    // Expects the cell of the asking vessel to be attached already. With the far half in slot 1
    // and slot 0 empty, a new half lands in slot 0 and slot 1 is the answer; unattached, it would
    // get null.
    VesselCell* other = cells[0] && cells[0]->vessel == from ? cells[1] : cells[0];
    // With both tips in one vessel there is no far half to lead to.
    if (!other || other->vessel == from)
        return nullptr;
    first = other->electrodes[0] == this ? 1 : 0;
    return other;
}

void SaltBridge::forget_contents(const Incomp& contents)
{
    for (Incomp*& held : end_contents)
        if (held == &contents)
            held = nullptr;
}

bool holds_salt_bridge(kernel::VariableThings& scene)
{
    for (kernel::BodyArray* bodies : {&scene.bodies(), &scene.lifted()}) {
        kernel::BodyIterator walk(*bodies, 0, 0);
        while (const kernel::RigidBody* body = walk.next())
            if (dynamic_cast<const SaltBridge*>(body))
                return true;
    }
    return false;
}

}  // namespace apparatus
