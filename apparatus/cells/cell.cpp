/*
 * Keeps two-terminal cells in doubly linked chains and turns a chain that closes on itself into a
 * Circuit that is solved each tick. A change at a wire stub enters through recheck_cell_at, passes
 * check_attachment and link, and ends in a join or an unjoin; joins finish in check_loop, which
 * creates the circuit. One shared list owns the circuits, while cells hold plain pointers to them.
 * A circuit is deleted before its links are cut, because its destructor finds its cells by walking
 * them.
 */
#include "apparatus/cells/cell.h"

#include <algorithm>
#include <utility>

#include "kernel/bodies/rigid_body.h"
#include "kernel/geometry/coordinate.h"
#include "platform/messages.h"

namespace apparatus {

QV_IMPLEMENT_ABSTRACT(Cell, platform::Persistent);
QV_IMPLEMENT_PERSISTENT(StaticCell, Cell, 1);
QV_IMPLEMENT_PERSISTENT(Circuit, platform::Persistent, 1);

namespace {

// Cells that exist: no walk along next links can be longer without having
// come round, whatever a damaged document linked.
int live_cells = 0;

// Visits the cells along next until the walk returns to first or the chain ends. The successor is
// read before the visit, so the visitor may change the links of the cell it is given.
template <class Visit>
void for_each_in_loop(Cell* first, Visit visit)
{
    Cell* cell = first;
    for (int n = 0; cell && n <= live_cells; ++n) {
        Cell* following = cell->next;
        visit(*cell);
        cell = following;
        if (cell == first)
            return;
    }
}

}  // namespace

std::list<std::unique_ptr<Circuit>>& circuit_list()
{
    static std::list<std::unique_ptr<Circuit>> circuits;
    return circuits;
}

// A circuit that is not in the list is left alone.
void delete_circuit(Circuit& circuit)
{
    auto& circuits = circuit_list();
    auto found = std::find_if(circuits.begin(), circuits.end(), [&](const auto& c) { return c.get() == &circuit; });
    if (found == circuits.end())
        return;
    // Out of the list before it goes, so the cells it frees find it gone.
    std::unique_ptr<Circuit> going = std::move(*found);
    circuits.erase(found);
}

void solve_all_circuits(int step)
{
    for (const auto& circuit : circuit_list())
        circuit->solve(step);
}

void recheck_cell_at(kernel::CellBody& body, const kernel::Stub& stub)
{
    int first = 0;
    // The cast is unchecked, so the body must hand out cells derived from this namespace's Cell.
    // first is 1 when the stub is that cell's terminal 1.
    auto* cell = static_cast<Cell*>(body.give_cell(stub, first));
    if (!cell)
        return;
    if (kernel::Stub* terminal = first ? cell->give_terminal1() : cell->give_terminal2())
        cell->check_attachment(*terminal);
}

Cell::Cell() { ++live_cells; }

Cell::~Cell()
{
    // The circuit goes while the links still close the loop. Its destructor calls
    // update_from_circuit on this cell too, but the derived part is already destroyed, so the
    // empty base version runs here.
    if (circuit)
        delete_circuit(*circuit);
    if (prev && prev->next == this)
        prev->next = nullptr;
    if (next && next->prev == this)
        next->prev = nullptr;
    --live_cells;
}

// Swapping both direction pairs gives the same cell seen from its other end: 4.5 V forward and
// -4.5 V reverse become -4.5 and 4.5. Neighbours are not told, so the caller has to turn the whole
// chain.
int Cell::reverse()
{
    std::swap(prev, next);
    std::swap(emf_forward, emf_reverse);
    std::swap(resistance_forward, resistance_reverse);
    reversed = !reversed;
    return reversed;
}

void Cell::check_attachment(const kernel::Stub& stub)
{
    int terminal = 0;
    kernel::Stub* used = nullptr;
    if (is_terminal1(stub)) {
        terminal = 1;
        used = give_terminal1();
    } else if (is_terminal2(stub)) {
        terminal = 2;
        used = give_terminal2();
    } else {
        fatal_error("Bad check attachment");
    }
    int far_first = 0;
    auto* far = used ? static_cast<Cell*>(used->far_terminal(far_first)) : nullptr;
    link(far, terminal, far_first != 0);
}

void Cell::link(Cell* far, int at_terminal, bool far_at_terminal1)
{
    // Terminal 2 has to meet terminal 1. Unlike ends join directly; like ends, such as terminal 1
    // on terminal 1, need the far chain reversed. A wire from a cell to itself counts as no
    // neighbour and parts that end.
    if (far && far != this) {
        if (at_terminal == 1)
            far_at_terminal1 ? join_prev_reversing(*far) : join_prev(*far);
        else
            far_at_terminal1 ? join_next(*far) : join_next_reversing(*far);
        return;
    }
    if (at_terminal == 1 && prev)
        unjoin_prev();
    else if (at_terminal == 2 && next)
        unjoin_next();
}

void Cell::join_prev(Cell& far)
{
    // Already joined: stopping here keeps the existing circuit, which the unjoining below would
    // delete.
    if (prev == &far)
        return;
    if (prev)
        unjoin_prev();
    // Far's old neighbour is released at both ends, so it does not go on pointing at a cell that
    // has left it.
    if (far.next)
        far.unjoin_next();
    prev = &far;
    far.next = this;
    check_loop();
}

void Cell::join_next(Cell& far)
{
    if (next == &far)
        return;
    if (next)
        unjoin_next();
    if (far.prev)
        far.unjoin_prev();
    next = &far;
    far.prev = this;
    check_loop();
}

void Cell::join_prev_reversing(Cell& far)
{
    if (prev)
        unjoin_prev();
    // The far chain turns round whole, so that it meets this cell at its
    // terminal 2; a chain that leads back here is this cell's own.
    if (far.circuit)
        delete_circuit(*far.circuit);
    Cell* cell = &far;
    for (int n = 0; cell && cell != this && n <= live_cells; ++n) {
        cell->reverse();
        // reverse has just swapped the links, so the old next cell is now in prev and the walk
        // moves on away from the new joint.
        cell = cell->prev;
    }
    if (far.next && far.next != this)
        far.unjoin_next();
    prev = &far;
    far.next = this;
    check_loop();
}

void Cell::join_next_reversing(Cell& far)
{
    if (next)
        unjoin_next();
    if (far.circuit)
        delete_circuit(*far.circuit);
    Cell* cell = &far;
    for (int n = 0; cell && cell != this && n <= live_cells; ++n) {
        cell->reverse();
        // After the swap the old previous cell is found in next.
        cell = cell->next;
    }
    if (far.prev && far.prev != this)
        far.unjoin_prev();
    next = &far;
    far.prev = this;
    check_loop();
}

Cell* Cell::unjoin_prev()
{
    // Deleted before the cut: with the loop already open, the destructor's walk would stop at the
    // gap and leave the cells beyond it pointing at a freed circuit.
    if (circuit)
        delete_circuit(*circuit);
    Cell* old = prev;
    if (old)
        old->next = nullptr;
    prev = nullptr;
    return old;
}

Cell* Cell::unjoin_next()
{
    if (circuit)
        delete_circuit(*circuit);
    Cell* old = next;
    if (old)
        old->prev = nullptr;
    next = nullptr;
    return old;
}

// Follows next until it meets this cell, a loose end or the bound. Two cells whose next links name
// each other are already a loop.
void Cell::check_loop()
{
    Cell* cell = next;
    for (int n = 0; cell && cell != this && n <= live_cells; ++n)
        cell = cell->next;
    if (cell == this) {
        if (!circuit)
            circuit_list().push_front(std::make_unique<Circuit>(*this));
        return;
    }
    if (circuit)
        fatal_error("Circuit remains after link is gone");
}

double Cell::loop_current() const { return circuit ? circuit->current : 0.0; }

void Cell::store(platform::ArchiveWriter& out) const
{
    out.write_i32(reversed);
    for (double v : {emf_forward, resistance_forward, emf_reverse, resistance_reverse})
        out.write_double(v);
    // The circuit and the neighbours: the wires make them again after a load.
    for (int i = 0; i < 3; ++i)
        out.write_object(nullptr);
}

void Cell::load(platform::ArchiveReader& in)
{
    reversed = in.read_i32() ? 1 : 0;
    for (double* v : {&emf_forward, &resistance_forward, &emf_reverse, &resistance_reverse}) {
        const bool is_emf = v == &emf_forward || v == &emf_reverse;
        *v = is_emf ? kernel::read_double_within(in, -most_emf, most_emf, "Bad EMF of a cell")
                    : kernel::read_double_within(in, 0.0, open_resistance, "Bad resistance of a cell");
    }
    for (int i = 0; i < 3; ++i)
        if (in.read_object<platform::Persistent>())
            in.fail("A cell names a circuit or a neighbour; its wires make them");
}

StaticCell::StaticCell(kernel::RigidBody& body, kernel::Stub* terminal1, kernel::Stub* terminal2)
    : terminals{terminal1, terminal2}, owner(&body)
{
}

// The stubs turn with the links, so terminals[0] is still the present terminal 1, the one on the
// side of prev.
int StaticCell::reverse()
{
    std::swap(terminals[0], terminals[1]);
    return Cell::reverse();
}

void StaticCell::update_from_circuit()
{
    // A solve with 2 A over 500 ms moves 1 C, which a reversed cell books as -1 C. Once the
    // circuit is gone nothing is added.
    const double sign = reversed ? -1.0 : 1.0;
    if (circuit)
        passed_charge += sign * circuit->charge;
    if (display)
        display->show(circuit ? sign * circuit->current : 0.0, circuit ? sign * circuit->charge : 0.0);
}

void StaticCell::store(platform::ArchiveWriter& out) const
{
    Cell::store(out);
    kernel::write_stub_ref(out, terminals[0]);
    kernel::write_stub_ref(out, terminals[1]);
    out.write_object(nullptr);
    out.write_object(owner);
}

void StaticCell::load(platform::ArchiveReader& in)
{
    Cell::load(in);
    terminals[0] = kernel::read_stub_ref(in);
    terminals[1] = kernel::read_stub_ref(in);
    if (in.read_object<platform::Persistent>())
        in.fail("A cell's display is no object of the laboratory");
    owner = in.read_object<kernel::RigidBody>();
}

Circuit::Circuit(Cell& loop_start) : first(&loop_start)
{
    for_each_in_loop(first, [this](Cell& cell) { cell.circuit = this; });
}

Circuit::~Circuit()
{
    for_each_in_loop(first, [this](Cell& cell) {
        if (cell.circuit != this)
            return;
        // Cleared before the call, so that update_from_circuit finds the cell outside a circuit.
        cell.circuit = nullptr;
        cell.update_from_circuit();
    });
}

void Circuit::solve(int step)
{
    double ef = 0.0;
    double rf = 0.0;
    double er = 0.0;
    double rr = 0.0;
    for_each_in_loop(first, [&](Cell& cell) {
        cell.update_to_circuit();
        ef += cell.emf_forward;
        rf += cell.resistance_forward;
        er += cell.emf_reverse;
        rr += cell.resistance_reverse;
    });
    // Forward wins if its sum is positive; otherwise the reverse sum is tried and gives a negative
    // EMF. A 4.5 V battery of 1 ohm with a 0.25 ohm bulb gives 4.5 / 1.25 = 3.6 A, or -3.6 A if
    // the battery drives the other way.
    if (ef > 0.0) {
        emf = ef;
        resistance = rf;
    } else if (er > 0.0) {
        emf = -er;
        resistance = rr;
    } else {
        emf = 0.0;
        resistance = 1.0;
    }
    // Without resistance there is no quotient to take, so a driving EMF gives the full limit in
    // its direction.
    if (resistance != 0.0)
        current = std::clamp(emf / resistance, -max_current, max_current);
    else
        current = emf > 0.0 ? max_current : emf < 0.0 ? -max_current : 0.0;
    // The step is in milliseconds: 3.6 A over 100 ms is 0.36 C.
    charge = step * current * 0.001;
    for_each_in_loop(first, [](Cell& cell) { cell.update_from_circuit(); });
}

void Circuit::store(platform::ArchiveWriter& out) const
{
    out.write_double(current);
    out.write_double(charge);
    out.write_object(nullptr);
    out.write_object(nullptr);
}

void Circuit::load(platform::ArchiveReader& in) { in.fail("A document holds a circuit; its wires make them"); }

}  // namespace apparatus
