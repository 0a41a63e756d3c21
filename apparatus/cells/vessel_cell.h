#pragma once
// Cells formed in vessels. Two rods dipped into one liquid make a cell; a rod
// and an end of the salt bridge in one liquid make a half-cell, and the two
// half-cells of the bridge join across it as a wire joins cells. The
// chemistry writes each cell's EMF, resistance and half-reactions
// (chemistry::CellHost); the circuit reads them before each solve.
//
// Terminals are ordered so that the forward EMF drives current the way the
// forward half-reactions run: inside the cell forward current flows from
// terminal 1 (electrodes[0], where the forward oxidation runs) to terminal 2
// (electrodes[1], where the forward reduction runs), so the chemistry's
// electrode 0, the one it reduces at, is electrodes[1].

#include "apparatus/cells/cell.h"
#include "chemistry/mixture/hosts.h"

namespace kernel {
class VariableThings;
}

namespace apparatus {

class TerminalBody;
class Vessel;

class VesselCell : public Cell, public chemistry::CellHost {
    QV_DECLARE_PERSISTENT()
public:
    VesselCell() = default;
    VesselCell(Vessel& vessel, kernel::RigidBody& first, kernel::RigidBody& second, bool split);
    // A registered half-cell leaves the pairing.
    ~VesselCell() override;

    // Swaps the electrodes, the values and the half-reactions of the two
    // directions.
    int reverse() override;
    kernel::Stub* give_terminal1() const override { return terminal_stub(electrodes[0]); }
    kernel::Stub* give_terminal2() const override { return terminal_stub(electrodes[1]); }
    bool is_terminal1(const kernel::Stub& stub) const override { return electrodes[0] && stub.owner == electrodes[0]; }
    bool is_terminal2(const kernel::Stub& stub) const override { return electrodes[1] && stub.owner == electrodes[1]; }
    // Takes the values the chemistry wrote.
    void update_to_circuit() override;

    const chemistry::LumpHost* electrode(int which) const override;
    bool electrode_insertable(int which) const override;
    bool is_split() const override { return split; }
    double circuit_current() const override { return loop_current(); }
    double circuit_charge() const override { return circuit ? circuit->charge : 0.0; }

    // The body's stub a wire clips on: one carrying a connection before one
    // that does not, then the higher, then the earlier.
    static kernel::Stub* terminal_stub(kernel::RigidBody* body);
    bool uses(const kernel::RigidBody& body) const { return electrodes[0] == &body || electrodes[1] == &body; }

    // Cells are formed while the laboratory runs and formed again after a
    // load; a document holds none.
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    int registered = 0;
    Vessel* vessel = nullptr;
    kernel::RigidBody* electrodes[2] = {nullptr, nullptr};
    bool split = false;
};

// The electrodes detach the cell, its vessel forgets it, the cell goes, and
// the wires at its electrodes are checked again.
void destroy_vessel_cell(VesselCell& cell);

// What the vessel now holds decides its cell: two rods, or a rod and a salt
// bridge's end; a cell that no longer holds goes.
void form_vessel_cell(Vessel& vessel);

// The first tick after a document was read, before its circuits are solved:
// the salt bridge finds the liquids its tips reach, every placed vessel forms
// its cell from what it holds, and each cell's liquid gives it its EMF and
// resistance, so that the tick passes the current it passed before the save.
// Only the scene read lives by then: the bridge's pairing of half-cells is
// one for the program.
void form_vessel_cells_after_read(kernel::VariableThings& scene);

// The salt bridge's pairing of its two half-cells: the document's cell_a and
// cell_b. The first half is the one whose terminal 1 is the bridge, where
// forward current enters its liquid and the forward reduction runs.
struct HalfCellPairing {
    VesselCell* cell_a = nullptr;
    VesselCell* cell_b = nullptr;
    const VesselCell* first_half() const;
    const VesselCell* second_half() const;
};
HalfCellPairing& half_cell_pairing();

// The document as the chemistry asks it, headless too: the bridge's halves,
// and the complexity warning as a message.
class LabDocumentHost : public chemistry::DocumentHost {
public:
    void show_complexity_warning(std::string_view message) override;
    const chemistry::CellHost* first_half_cell() const override { return half_cell_pairing().first_half(); }
    const chemistry::CellHost* second_half_cell() const override { return half_cell_pairing().second_half(); }
};

}  // namespace apparatus
