// Loops of cells: the solve's table of EMF, resistance and current, and the
// joins that orient every cell of a chain alike.

#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "apparatus/cells/cell.h"

namespace apparatus::test {

namespace {

// A cell with terminals of its own, values as the test sets them.
class TestCell : public Cell {
public:
    TestCell(double emf_f, double r_f, double emf_r, double r_r)
    {
        emf_forward = emf_f;
        resistance_forward = r_f;
        emf_reverse = emf_r;
        resistance_reverse = r_r;
    }
    kernel::Stub* give_terminal1() const override { return nullptr; }
    kernel::Stub* give_terminal2() const override { return nullptr; }
    bool is_terminal1(const kernel::Stub&) const override { return false; }
    bool is_terminal2(const kernel::Stub&) const override { return false; }
};

std::vector<std::unique_ptr<TestCell>> ring(const std::vector<std::array<double, 4>>& values)
{
    std::vector<std::unique_ptr<TestCell>> cells;
    for (const auto& v : values)
        cells.push_back(std::make_unique<TestCell>(v[0], v[1], v[2], v[3]));
    for (std::size_t i = 0; i + 1 < cells.size(); ++i)
        cells[i]->join_next(*cells[i + 1]);
    cells.back()->join_next(*cells.front());
    return cells;
}

}  // namespace

TEST(Circuit, SolvesTheLoopInTheDirectionItsCellsDrive)
{
    constexpr double open = Cell::open_resistance;
    const struct {
        const char* label;
        std::vector<std::array<double, 4>> cells;
        int step;
        double emf, resistance, current, charge;
    } cases[] = {
        {"no EMF either way", {{0, 5, 0, 5}, {0, 7, 0, 7}}, 50, 0.0, 1.0, 0.0, 0.0},
        {"battery, bulb and ammeter", {{1.5, 1, -1.5, 1}, {0, 0.25, 0, 0.25}, {0, 0, 0, 0}}, 50, 1.5, 1.25, 1.2, 0.06},
        {"ammeters alone with an EMF", {{2, 0, -2, 0}, {0, 0, 0, 0}}, 50, 2.0, 0.0, 9.999, 0.49995},
        {"limited to 9.999 A", {{5, 0.1, -5, 0.1}}, 1000, 5.0, 0.1, 9.999, 9.999},
        {"driven backwards", {{-1.5, 1, 1.5, 2}, {0, 1, 0, 1}}, 100, -1.5, 3.0, -0.5, -0.05},
        {"a cell nobody sets", {{1.5, 1, -1.5, 1}, {0, open, 0, open}}, 50, 1.5, open, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cells = ring(c.cells);
        ASSERT_EQ(circuit_list().size(), 1u);
        Circuit& circuit = *circuit_list().front();
        circuit.solve(c.step);
        EXPECT_DOUBLE_EQ(circuit.emf, c.emf);
        EXPECT_DOUBLE_EQ(circuit.resistance, c.resistance);
        EXPECT_NEAR(circuit.current, c.current, 1e-12);
        EXPECT_NEAR(circuit.charge, c.charge, 1e-12);
        cells.clear();
        EXPECT_TRUE(circuit_list().empty());
    }
}

TEST(Circuit, ClosesWhenTheChainComesRoundAndOpensWhenAnyLinkGoes)
{
    auto cells = ring({{1, 1, -1, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}});
    ASSERT_EQ(circuit_list().size(), 1u);
    for (const auto& cell : cells)
        EXPECT_EQ(cell->circuit, circuit_list().front().get());
    cells[1]->unjoin_next();
    EXPECT_TRUE(circuit_list().empty());
    for (const auto& cell : cells)
        EXPECT_EQ(cell->circuit, nullptr);
    EXPECT_EQ(cells[1]->next, nullptr);
    EXPECT_EQ(cells[2]->prev, nullptr);
    // A cell that goes takes the loop with it and parts from its neighbours.
    cells[1]->join_next(*cells[2]);
    ASSERT_EQ(circuit_list().size(), 1u);
    cells[0].reset();
    EXPECT_TRUE(circuit_list().empty());
    EXPECT_EQ(cells[2]->next, nullptr);
    EXPECT_EQ(cells[1]->prev, nullptr);
}

TEST(Circuit, AChainMetAtItsOwnTerminalTurnsRoundWhole)
{
    TestCell a(1, 1, -1, 1);
    TestCell b(0, 2, 0, 3);
    TestCell c(0, 4, 0, 5);
    c.join_next(b);
    // a's terminal 2 meets b's terminal 2: the chain c, b turns round.
    a.link(&b, 2, false);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.prev, &a);
    EXPECT_EQ(b.next, &c);
    EXPECT_EQ(b.reversed, 1);
    EXPECT_EQ(c.reversed, 1);
    EXPECT_EQ(b.resistance_forward, 3);
    EXPECT_EQ(c.resistance_forward, 5);
}

}  // namespace apparatus::test
