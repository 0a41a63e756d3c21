#pragma once
// Bodies that take part in electric circuits. A terminal body is an
// electrode of cells in vessels (a rod, the salt bridge); a cell owner is an
// instrument with one cell of its own between two wire stubs. Both answer
// which cell sits behind one of their stubs (kernel::CellBody, body flag
// body_cell), so wires join the cells.

#include "apparatus/cells/cell.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/stubs.h"

namespace apparatus {

class Vessel;
class VesselCell;

class TerminalBody : public kernel::CellBody {
public:
    // A cell in a vessel uses the body as an electrode, or no longer does.
    virtual void attach_cell(VesselCell& cell) = 0;
    virtual void detach_cell(VesselCell& cell) = 0;
    // The cell on the other side of the body, followed from a cell in the
    // vessel from; first tells whether the body is that cell's terminal 1.
    virtual Cell* give_next_cell(const Vessel* from, int& first) = 0;
    void recheck_cell(const kernel::Stub& stub) override { recheck_cell_at(*this, stub); }
};

class CellOwner : public kernel::RigidBody, public kernel::CellBody {
    QV_DECLARE_PERSISTENT()
public:
    CellOwner() = default;
    explicit CellOwner(chemistry::DataFile& in);
    CellOwner(kernel::BodyScene* scene, const CellOwner& prototype) : kernel::RigidBody(scene, prototype) {}
    ~CellOwner() override { flags &= ~kernel::body_cell; }

    void recheck_cell(const kernel::Stub& stub) override { recheck_cell_at(*this, stub); }
};

}  // namespace apparatus
