#pragma once
// Whatever shows what passes through an instrument's cell: after each solve
// of the cell's loop it is told the loop current and the charge that solve's
// step moved, both in the cell's own orientation, and (0, 0) once the loop is
// broken. The laboratory's own instruments read their cells and attach none.

namespace apparatus {

class CellDisplay {
public:
    virtual ~CellDisplay() = default;
    // Amperes, and coulombs moved in the step.
    virtual void show(double current, double charge) = 0;
};

}  // namespace apparatus
