#pragma once
// Electric circuits as chains of two-terminal cells. A cell has an EMF and a
// resistance for each direction of current: forward drives current from
// terminal 1 through the cell to terminal 2. Wires join a cell's terminal 2
// to its neighbour's terminal 1 (a chain met the wrong way round is reversed
// whole as it joins), and a chain that closes on itself becomes a Circuit,
// which carries one loop current that every advancing tick solves.
//
// Units: volts, ohms, amperes, coulombs; a tick's step in milliseconds.

#include <list>
#include <memory>

#include "apparatus/cells/cell_display.h"
#include "kernel/connections/stubs.h"
#include "platform/archive.h"

namespace apparatus {

class Circuit;

class Cell : public kernel::Cell {
    QV_DECLARE_PERSISTENT()
public:
    // What a cell that no owner sets carries: no EMF, practically no current.
    static constexpr double open_resistance = 1e100;
    // Far beyond any cell or battery of the laboratory, in volts.
    static constexpr double most_emf = 1000.0;

    Cell();
    // Deletes its circuit and parts from its neighbours.
    ~Cell() override;
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    // Swaps the neighbours and the two directions' values; the new reversed.
    virtual int reverse();
    virtual kernel::Stub* give_terminal1() const = 0;
    virtual kernel::Stub* give_terminal2() const = 0;
    // After each solve of its circuit, and when the circuit goes.
    virtual void update_from_circuit() {}
    // Before each solve: a cell whose values another object writes takes them.
    virtual void update_to_circuit() {}
    virtual bool is_terminal1(const kernel::Stub& stub) const = 0;
    virtual bool is_terminal2(const kernel::Stub& stub) const = 0;

    // After a wire was plugged, unplugged or removed at one of the cell's
    // terminal stubs: joins or parts the neighbour across it.
    void check_attachment(const kernel::Stub& stub);
    // at_terminal 1 or 2; far null when the wire reaches no cell.
    void link(Cell* far, int at_terminal, bool far_at_terminal1);
    void join_prev(Cell& far);
    void join_next(Cell& far);
    void join_prev_reversing(Cell& far);
    void join_next_reversing(Cell& far);
    Cell* unjoin_prev();
    Cell* unjoin_next();
    // A chain that came back to this cell gets its circuit.
    void check_loop();

    // The loop's current in this cell's own orientation; 0 out of a circuit.
    double loop_current() const;

    // Reversal and values; a cell's circuit and neighbours follow from the
    // wires, which make them again after a load, so a document naming any
    // is refused.
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    int reversed = 0;
    double emf_forward = 0.0;
    double resistance_forward = open_resistance;
    double emf_reverse = 0.0;
    double resistance_reverse = open_resistance;
    Circuit* circuit = nullptr;
    Cell* prev = nullptr;
    Cell* next = nullptr;
};

// The cell of an instrument: its terminals are two stubs of the owning body.
class StaticCell : public Cell {
    QV_DECLARE_PERSISTENT()
public:
    StaticCell() = default;
    StaticCell(kernel::RigidBody& owner, kernel::Stub* terminal1, kernel::Stub* terminal2);

    int reverse() override;
    // Adds the charge the solve moved, in the owner's orientation, and tells
    // the display.
    void update_from_circuit() override;
    kernel::Stub* give_terminal1() const override { return terminals[0]; }
    kernel::Stub* give_terminal2() const override { return terminals[1]; }
    bool is_terminal1(const kernel::Stub& stub) const override { return &stub == terminals[0]; }
    bool is_terminal2(const kernel::Stub& stub) const override { return &stub == terminals[1]; }

    void store(platform::ArchiveWriter& out) const override;
    // The owner checks that the terminals are its stubs.
    void load(platform::ArchiveReader& in) override;

    kernel::Stub* terminals[2] = {nullptr, nullptr};
    // Not owned: whoever attaches it detaches it before it goes. Written as
    // none, and a document naming one is refused.
    CellDisplay* display = nullptr;
    kernel::RigidBody* owner = nullptr;
    // C that passed since the owner last took it (not archived).
    double passed_charge = 0.0;
};

// One closed loop of cells.
class Circuit : public platform::Persistent {
    QV_DECLARE_PERSISTENT()
public:
    // Registered by name only: circuits are made by the wires, never read.
    Circuit() = default;
    // The loop closed at first: every cell of it joins this circuit.
    explicit Circuit(Cell& first);
    // Every cell of the loop leaves it and hears so.
    ~Circuit() override;
    Circuit(const Circuit&) = delete;
    Circuit& operator=(const Circuit&) = delete;

    // One tick of the loop: the EMF and resistance of the direction the
    // cells drive, the current limited to ±max_current, and the charge moved
    // in step ms.
    void solve(int step);

    // Written nowhere by the laboratory; reading one is refused.
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    static constexpr double max_current = 9.999;

    double emf = 0.0;
    double resistance = 1e6;
    double current = 0.0;
    double charge = 0.0;
    Cell* first = nullptr;
};

// Every circuit that exists, newest first; the list owns them.
std::list<std::unique_ptr<Circuit>>& circuit_list();
void delete_circuit(Circuit& circuit);
// One tick of every circuit.
void solve_all_circuits(int step);

// The stub re-check of a cell body: the cell behind the stub checks its
// attachment at the terminal the stub is.
void recheck_cell_at(kernel::CellBody& body, const kernel::Stub& stub);

}  // namespace apparatus
