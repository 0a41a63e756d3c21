/*
 * Makes, joins and destroys the cells that vessels hold. form_vessel_cell works out which two
 * electrodes the vessel's rods and bridge call for, keeps a cell that already uses them, and
 * otherwise destroys the old one and builds anew. A half-cell is also entered in the program-wide
 * pairing, through which the chemistry finds both halves, and linked to its partner across the
 * bridge. Values flow from the chemistry's fields through update_to_circuit into those the circuit
 * solves with. Wires are rechecked last, once the cell behind them has settled.
 */
#include "apparatus/cells/vessel_cell.h"

#include <utility>

#include "apparatus/cells/cell_bodies.h"
#include "apparatus/cells/salt_bridge.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/held_body.h"
#include "apparatus/vessels/placed_vessels.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "platform/messages.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(VesselCell, Cell, 1);

namespace {

// Gives null for a null body too, so destroy_vessel_cell can pass empty electrodes.
TerminalBody* terminal_of(kernel::RigidBody* body) { return dynamic_cast<TerminalBody*>(body); }

bool is_bridge(const kernel::RigidBody* body) { return dynamic_cast<const SaltBridge*>(body) != nullptr; }

// Every wire stub of the body checks the cell behind it again.
void recheck_wires(kernel::RigidBody* body)
{
    if (!body || !body->stubs)
        return;
    auto& own = static_cast<kernel::Stubs&>(*body->stubs);
    for (int i = 0; i < own.count; ++i) {
        kernel::Stub& stub = own.stubs[static_cast<std::size_t>(i)];
        if (stub.type == kernel::wire_stub)
            kernel::recheck_stub_cell(stub);
    }
}

// The rods the vessel holds, in the order they went in.
int inserted_rods(const Vessel& vessel, kernel::RigidBody* (&rods)[2])
{
    int found = 0;
    for (int i = 0; i < vessel.inserted_count && found < 2; ++i) {
        kernel::RigidBody* body = vessel.inserted_bodies[static_cast<std::size_t>(i)];
        // The terminal test here lets form_vessel_cell use terminal_of on a rod without checking
        // for null.
        if (body && (body->flags & kernel::body_insertable) && (body->flags & kernel::body_cell) && terminal_of(body))
            rods[found++] = body;
    }
    return found;
}

// Two halves of the bridge join across it, each met at its bridge terminal.
void join_across_bridge(VesselCell& cell)
{
    // reverse may have swapped the electrodes, so the bridge can be on either side.
    auto* bridge = dynamic_cast<SaltBridge*>(is_bridge(cell.electrodes[0]) ? cell.electrodes[0] : cell.electrodes[1]);
    if (!bridge)
        return;
    int far_first = 0;
    auto* far = static_cast<Cell*>(bridge->give_next_cell(cell.vessel, far_first));
    // The first half formed finds no partner and stays unlinked; the second one makes the link for
    // both.
    if (!far || far == &cell)
        return;
    // The number is this cell's terminal at the bridge, and the flag says whether the far cell
    // meets it with terminal 1. Two newly formed halves both have the bridge as electrodes[1],
    // which gives 2 and false.
    cell.link(far, is_bridge(cell.electrodes[0]) ? 1 : 2, far_first != 0);
}

}  // namespace

VesselCell::VesselCell(Vessel& in_vessel, kernel::RigidBody& first, kernel::RigidBody& second, bool is_split)
    : vessel(&in_vessel), electrodes{&first, &second}, split(is_split)
{
}

VesselCell::~VesselCell()
{
    // Compared by address, so a cell that was never registered leaves both slots alone.
    HalfCellPairing& pairing = half_cell_pairing();
    if (pairing.cell_a == this)
        pairing.cell_a = nullptr;
    if (pairing.cell_b == this)
        pairing.cell_b = nullptr;
}

int VesselCell::reverse()
{
    // The values belong to a direction, and the forward oxidation runs at electrodes[0]; swapping
    // only some of these would credit a reaction to the wrong rod.
    std::swap(electrodes[0], electrodes[1]);
    std::swap(forward_emf, reverse_emf);
    std::swap(forward_resistance, reverse_resistance);
    std::swap(forward_oxidation_index, reverse_oxidation_index);
    std::swap(forward_reduction_index, reverse_reduction_index);
    return Cell::reverse();
}

void VesselCell::update_to_circuit()
{
    // The chemistry writes forward_emf and its like, the circuit reads emf_forward and its like;
    // this copy is where they meet.
    emf_forward = forward_emf;
    resistance_forward = forward_resistance;
    emf_reverse = reverse_emf;
    resistance_reverse = reverse_resistance;
}

const chemistry::LumpHost* VesselCell::electrode(int which) const
{
    kernel::RigidBody* body = electrodes[which == 0 ? 1 : 0];
    auto* held = dynamic_cast<HeldBody*>(body);
    return held ? held->lump_host() : nullptr;
}

bool VesselCell::electrode_insertable(int which) const
{
    const kernel::RigidBody* body = electrodes[which == 0 ? 1 : 0];
    return body && (body->flags & kernel::body_insertable);
}

kernel::Stub* VesselCell::terminal_stub(kernel::RigidBody* body)
{
    auto* own = body ? dynamic_cast<kernel::Stubs*>(body->stubs.get()) : nullptr;
    if (!own)
        return nullptr;
    kernel::Stub* best = nullptr;
    for (int i = 0; i < own->count; ++i) {
        kernel::Stub& stub = own->stubs[static_cast<std::size_t>(i)];
        if (!best) {
            best = &stub;
            continue;
        }
        const bool plugged = stub.connection != nullptr;
        const bool best_plugged = best->connection != nullptr;
        // For stubs in the order unplugged at y 10, plugged at y 4, plugged at y 7, the choice
        // moves from the first to the second to the third. The strict comparison keeps the earlier
        // stub on a tie.
        if ((plugged && !best_plugged) || (plugged == best_plugged && stub.position.y > best->position.y))
            best = &stub;
    }
    return best;
}

// The vessel and its electrodes make the cell again; a write that reaches
// one fails as a save, and the document stays as it was.
void VesselCell::store(platform::ArchiveWriter&) const
{
    throw platform::ArchiveError("A cell in a vessel is not written into documents");
}

void VesselCell::load(platform::ArchiveReader& in) { in.fail("A document holds a cell in a vessel"); }

void destroy_vessel_cell(VesselCell& cell)
{
    // Copied because the cell is gone by the time the wires are rechecked.
    kernel::RigidBody* electrodes[2] = {cell.electrodes[0], cell.electrodes[1]};
    for (kernel::RigidBody* body : electrodes)
        if (TerminalBody* terminal = terminal_of(body))
            terminal->detach_cell(cell);
    std::unique_ptr<VesselCell> going;
    if (cell.vessel)
        going = cell.vessel->take_cell(cell);
    // The cell must be destroyed, and so out of the pairing, before the wires look for what is
    // behind them.
    going.reset();
    for (kernel::RigidBody* body : electrodes)
        recheck_wires(body);
}

void form_vessel_cell(Vessel& vessel)
{
    kernel::RigidBody* rods[2] = {nullptr, nullptr};
    const int rod_count = inserted_rods(vessel, rods);
    SaltBridge* bridge = vessel.incomp_contents() ? vessel.incomp_contents()->salt_bridge : nullptr;
    kernel::RigidBody* want[2] = {nullptr, nullptr};
    bool split = false;
    // Two rods take precedence over the bridge. With a lone rod and no bridge, or no rod at all,
    // both wants stay null and any existing cell is only removed.
    if (rod_count == 2) {
        want[0] = rods[0];
        want[1] = rods[1];
    } else if (rod_count == 1 && bridge) {
        want[0] = rods[0];
        want[1] = bridge;
        split = true;
    }
    if (VesselCell* cell = vessel.own_cell()) {
        // Order is not compared, so a reversed cell counts as the same one and keeps its state.
        if (want[0] && cell->uses(*want[0]) && cell->uses(*want[1]))
            return;
        destroy_vessel_cell(*cell);
    }
    if (!want[0])
        return;
    VesselCell& cell = vessel.make_cell(*want[0], *want[1], split);
    // Attaching comes before join_across_bridge, since the bridge finds the far half by looking
    // through the cells attached to it.
    for (kernel::RigidBody* body : want)
        terminal_of(body)->attach_cell(cell);
    if (split) {
        HalfCellPairing& pairing = half_cell_pairing();
        (pairing.cell_a ? pairing.cell_b : pairing.cell_a) = &cell;
        cell.registered = 1;
        join_across_bridge(cell);
    }
    recheck_wires(want[0]);
    // A bridge has no stubs in a circuit, so only a second rod has wires to recheck.
    if (!split)
        recheck_wires(want[1]);
}

void form_vessel_cells_after_read(kernel::VariableThings& scene)
{
    // The tips go first because form_vessel_cell takes the bridge from the liquid, which learns of
    // it only through follow_tips.
    kernel::BodyIterator bodies = scene.iterate(kernel::body_placed, 0);
    while (kernel::RigidBody* body = bodies.next())
        if (auto* bridge = dynamic_cast<SaltBridge*>(body))
            bridge->follow_tips();
    each_placed_vessel(&scene, [](Vessel& vessel) { vessel.note_contents_changed(); });
    // Each chemistry pass gives a cell its values for the next tick's solve,
    // from the electrode reactions a cell lets its liquid find; a cell formed
    // from a read document has neither yet. Every half-cell of the bridge is
    // formed before either half takes its values from the pair.
    each_placed_vessel(&scene, [](Vessel& vessel) {
        const Incomp* liquid = vessel.own_cell() ? vessel.incomp_contents() : nullptr;
        if (chemistry::Stuff* mixture = liquid ? liquid->give_stuff() : nullptr) {
            mixture->update_reactions();
            mixture->update_electrodes();
        }
    });
}

const VesselCell* HalfCellPairing::first_half() const
{
    if (!cell_a || !cell_b)
        return nullptr;
    // cell_a is the answer unless cell_b alone has the bridge at electrodes[0]. When both halves
    // are oriented alike, the one in cell_a therefore counts as first.
    return is_bridge(cell_b->electrodes[0]) && !is_bridge(cell_a->electrodes[0]) ? cell_b : cell_a;
}

const VesselCell* HalfCellPairing::second_half() const
{
    const VesselCell* first = first_half();
    return first ? (first == cell_a ? cell_b : cell_a) : nullptr;
}

HalfCellPairing& half_cell_pairing()
{
    // Built on first use and shared by every scene in the program; cells remove themselves in
    // their destructor, so no pointer here outlives its cell.
    static HalfCellPairing pairing;
    return pairing;
}

void LabDocumentHost::show_complexity_warning(std::string_view message) { warning("%s", message); }

}  // namespace apparatus
