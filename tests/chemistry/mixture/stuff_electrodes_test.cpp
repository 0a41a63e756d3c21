// Electrode potentials of a cell from the database's half-reactions.

#include <gtest/gtest.h>

#include "chemistry/constants.h"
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
    bool electrode_insertable(int which) const override { return insertable[which]; }
    bool is_split() const override { return false; }
    double circuit_current() const override { return current; }
    double circuit_charge() const override { return charge; }

    double current = 0.0;
    double charge = 0.0;
    bool insertable[2] = {true, true};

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
        double circuit_charge() const override { return 0.0; }
    } cell;
    Beaker beaker(water({{"Cu++[aq]", 0.01}, {"SO4--[aq]", 0.01}}));
    beaker.vessel.set_cell(&cell);
    beaker.stuff().update_electrodes();
    EXPECT_EQ(cell.forward_emf, 0.0);
    EXPECT_EQ(cell.forward_resistance, 5e99);
    EXPECT_EQ(cell.reverse_resistance, 5e99);
    EXPECT_EQ(cell.forward_reduction_index, -1);
}

TEST_F(ElectrodeTest, ACellCurrentDrivesItsElectrodesByTheElectronsItCarries)
{
    // The Daniell cell moving 19.297 C in one tick: by Faraday's law
    // 19.297 / (2 × 96 485.33) = 1e-4 mol of copper plates out and as much
    // zinc dissolves.
    Beaker beaker(water({{"Cu++[aq]", 0.01}, {"SO4--[aq]", 0.01}}));
    Electrode zinc, copper;
    dip(beaker, zinc, "Zn[s]");
    dip(beaker, copper, "Cu[s]");
    OneVesselCell cell(&copper, &zinc);
    cell.current = 0.2;
    cell.charge = 2e-4 * chemistry::faraday_constant;
    in_cell(beaker, cell);
    chemistry::Stuff& stuff = beaker.stuff();
    const double copper_ions = stuff.mass_of(spec("Cu++[aq]")) / spec("Cu++[aq]")->molar_mass;
    bool flame = false;
    stuff.apply_reactions(-1, nullptr, flame);
    EXPECT_NEAR(stuff.mass_of(spec("Cu++[aq]")) / spec("Cu++[aq]")->molar_mass, copper_ions - 1e-4, 1e-12);
    EXPECT_NEAR(stuff.mass_of(spec("Zn++[aq]")) / spec("Zn++[aq]")->molar_mass, 1e-4, 1e-12);
    EXPECT_TRUE(stuff.reactions[cell.forward_reduction_index].active);
    EXPECT_TRUE(stuff.reactions[cell.forward_oxidation_index].active);

    // Driven backwards there is no pair: nothing runs.
    Beaker reversed(water({{"Cu++[aq]", 0.01}, {"SO4--[aq]", 0.01}}));
    Electrode zinc_again, copper_again;
    dip(reversed, zinc_again, "Zn[s]");
    dip(reversed, copper_again, "Cu[s]");
    OneVesselCell backwards(&copper_again, &zinc_again);
    backwards.current = -0.2;
    backwards.charge = -2e-4 * chemistry::faraday_constant;
    in_cell(reversed, backwards);
    reversed.stuff().apply_reactions(-1, nullptr, flame);
    EXPECT_NEAR(reversed.stuff().mass_of(spec("Cu++[aq]")) / spec("Cu++[aq]")->molar_mass, 0.01, 1e-12);
    EXPECT_FALSE(reversed.stuff().contains(spec("Zn++[aq]")) &&
                 reversed.stuff().mass_of(spec("Zn++[aq]")) > 0.0);
}

TEST_F(ElectrodeTest, AnElectrodeThatCannotDipTakesNoPart)
{
    Beaker beaker(water({{"Cu++[aq]", 0.01}, {"SO4--[aq]", 0.01}}));
    Electrode zinc, copper;
    dip(beaker, zinc, "Zn[s]");
    dip(beaker, copper, "Cu[s]");
    OneVesselCell cell(&copper, &zinc);
    cell.insertable[1] = false;
    in_cell(beaker, cell);
    EXPECT_EQ(cell.forward_emf, 0.0);
    EXPECT_EQ(cell.forward_oxidation_index, -1);
    EXPECT_EQ(cell.forward_resistance, 1e100);
}

TEST_F(ElectrodeTest, ConcentratedHalidesAndNobleMetalIonsArePreferred)
{
    auto oxidised_at_carbon = [](double chloride) {
        Beaker beaker(water({{"Na+[aq]", chloride}, {"Cl-[aq]", chloride}}));
        Electrode carbon;
        dip(beaker, carbon, "C[s]");
        OneVesselCell cell(&carbon, &carbon);
        in_cell(beaker, cell);
        beaker.stuff().ph = 7.0;
        beaker.stuff().find_reactions(true);
        chemistry::HalfCell best = beaker.stuff().best_oxidation(&carbon);
        EXPECT_GE(best.index, 0);
        return best.index < 0 ? false : beaker.stuff().reactions[best.index].reaction->reactants->contains(
                                            chemistry::find_spec("Cl-[aq]", true));
    };
    // Brine of 2 mol/L gives chlorine at carbon (−1.36 V) though the water's
    // oxygen (−1.23 V) lies higher; 0.1 mol/L gives the oxygen.
    EXPECT_TRUE(oxidised_at_carbon(0.2));
    EXPECT_FALSE(oxidised_at_carbon(0.01));

    auto reduced_at_platinum = [](double silver) {
        Beaker beaker(water({{"Br2[l]", 0.001}, {"Ag+[aq]", silver}, {"NO3-[aq]", silver}}));
        Electrode platinum;
        dip(beaker, platinum, "Pt[s]");
        OneVesselCell cell(&platinum, &platinum);
        in_cell(beaker, cell);
        beaker.stuff().ph = 7.0;
        beaker.stuff().find_reactions(true);
        chemistry::HalfCell best = beaker.stuff().best_reduction(&platinum);
        EXPECT_GE(best.index, 0);
        return best.index >= 0 &&
               beaker.stuff().reactions[best.index].reaction->reactants->contains(chemistry::find_spec("Ag+[aq]", true));
    };
    // Silver at 2 mol/L plates out (0.80 V) before bromine is reduced (1.07 V);
    // at 0.1 mol/L the bromine goes first.
    EXPECT_TRUE(reduced_at_platinum(0.2));
    EXPECT_FALSE(reduced_at_platinum(0.01));
}

TEST_F(ElectrodeTest, HydrogenIonsAreReducedInAcidAndWaterInAlkali)
{
    auto reduced_at_platinum = [](double h, double oh) {
        Beaker beaker(water({{"Na+[aq]", 0.01}, {"Cl-[aq]", 0.01}}, h, oh));
        Electrode platinum;
        dip(beaker, platinum, "Pt[s]");
        OneVesselCell cell(&platinum, &platinum);
        in_cell(beaker, cell);
        beaker.stuff().ph = h > oh ? 1.0 : 13.0;
        beaker.stuff().find_reactions(true);
        chemistry::HalfCell best = beaker.stuff().best_reduction(&platinum);
        EXPECT_GE(best.index, 0);
        return best.index < 0 ? chemistry::ReactionKind::none : beaker.stuff().reactions[best.index].reaction->kind;
    };
    EXPECT_EQ(reduced_at_platinum(0.1, 1e-13), chemistry::ReactionKind::electrode_in_acid);
    EXPECT_EQ(reduced_at_platinum(1e-13, 0.1), chemistry::ReactionKind::electrode_in_alkali);
}

}  // namespace

