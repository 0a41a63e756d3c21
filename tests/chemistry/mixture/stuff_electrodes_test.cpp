// Electrode potentials of a cell from the database's half-reactions.

#include <gtest/gtest.h>

#include "lab_fixture.h"

namespace {

using chemistry::LumpHost;

class Electrode final : public LumpHost {
    QV_DECLARE_PERSISTENT()
public:
    void store(platform::ArchiveWriter&) const override {}
    void load(platform::ArchiveReader&) override {}
};

QV_IMPLEMENT_PERSISTENT(Electrode, chemistry::LumpHost, 1);

class OneVesselCell final : public chemistry::CellHost {
public:
    OneVesselCell(const LumpHost* a, const LumpHost* b) : a_(a), b_(b) {}
    const LumpHost* electrode(int which) const override { return which == 0 ? a_ : b_; }
    bool electrode_insertable(int) const override { return true; }
    bool is_split() const override { return false; }
    double circuit_current() const override { return 0.0; }

private:
    const LumpHost* a_;
    const LumpHost* b_;
};

class ElectrodeTest : public LabTest {
protected:
    // The lump's metal as a layer of 1 unit of area.
    static void dip(Beaker& beaker, Electrode& lump, const char* metal)
    {
        beaker.stuff().add_lump_layer(&lump, spec(metal), 1.0, false);
        beaker.stuff().recalculate();
    }
    static void in_cell(Beaker& beaker, OneVesselCell& cell)
    {
        beaker.vessel.set_cell(&cell);
        beaker.vessel.cell_flag = true;
        beaker.stuff().find_reactions(true);
        beaker.stuff().update_electrodes();
    }
};

TEST_F(ElectrodeTest, ZincAndCopperInCopperSulphateGiveTheDaniellEmf)
{
    Beaker beaker(water({{"Cu++[aq]", 0.01}, {"SO4--[aq]", 0.01}}));
    Electrode zinc, copper;
    dip(beaker, zinc, "Zn[s]");
    dip(beaker, copper, "Cu[s]");
    OneVesselCell cell(&copper, &zinc);
    in_cell(beaker, cell);
    // Cu++ + 2e → Cu at the copper, Zn → Zn++ + 2e at the zinc.
    EXPECT_NEAR(cell.forward_emf, 1.10, 0.02);
    EXPECT_LT(cell.forward_resistance, 1e6);
    ASSERT_GE(cell.forward_reduction_index, 0);
    ASSERT_GE(cell.forward_oxidation_index, 0);
    const auto& stuff = beaker.stuff();
    EXPECT_EQ(stuff.reactions[cell.forward_reduction_index].reaction->kind,
              chemistry::ReactionKind::electrode_in_acid);
    EXPECT_EQ(stuff.reactions[cell.forward_oxidation_index].reaction->kind,
              chemistry::ReactionKind::electrode_in_acid_reverse);
    // The other way round there is no zinc ion to reduce at the zinc.
    EXPECT_EQ(cell.reverse_emf, 0.0);
}

TEST_F(ElectrodeTest, PureWaterCarriesNoCurrent)
{
    Beaker beaker(water());
    Electrode zinc, copper;
    dip(beaker, zinc, "Zn[s]");
    dip(beaker, copper, "Cu[s]");
    OneVesselCell cell(&copper, &zinc);
    in_cell(beaker, cell);
    EXPECT_EQ(cell.forward_emf, 0.0);
    EXPECT_EQ(cell.forward_resistance, 1e100);
    EXPECT_EQ(cell.reverse_resistance, 1e100);
}

TEST_F(ElectrodeTest, SplitCellWithoutItsPartnerIsOpen)
{
    struct Split final : chemistry::CellHost {
        const LumpHost* electrode(int) const override { return nullptr; }
        bool electrode_insertable(int) const override { return true; }
        bool is_split() const override { return true; }
        double circuit_current() const override { return 0.0; }
    } cell;
    Beaker beaker(water({{"Cu++[aq]", 0.01}, {"SO4--[aq]", 0.01}}));
    beaker.vessel.set_cell(&cell);
    beaker.stuff().update_electrodes();
    EXPECT_EQ(cell.forward_emf, 0.0);
    EXPECT_EQ(cell.forward_resistance, 5e99);
    EXPECT_EQ(cell.reverse_resistance, 5e99);
    EXPECT_EQ(cell.forward_reduction_index, -1);
}

}  // namespace
