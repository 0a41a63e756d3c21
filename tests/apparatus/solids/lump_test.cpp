// A rod in a beaker: its layers as the surface crosses it, its prototype's
// checks, its archive, and a zinc rod taking copper out of copper(II) sulphate.

#include "apparatus/solids/lump.h"

#include <functional>
#include <limits>

#include "lump_fixture.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "platform/archive.h"
#include "support/fatal_message.h"

namespace apparatus::test {

namespace {

// The rod prototype's block, with its "=Area", "=Lump" and highlight lines.
std::string rod_block(const std::string& area, const std::string& species, const std::string& highlight)
{
    return "Nprt 1\nNPcv 4\n=Pnl 0 0 0 0\n=Pnl 5 0 5 0\n=Pnl 5 29 5 29\n=Pnl 0 29 0 29\n=Pat NULL\n=Col grey\n"
           "=Mass 5\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog 3 15\n=Slider 0\nNStubs 0\n=Area " +
           area + "\n=Lump " + species + "\n=Highlight\n" + highlight;
}

const std::string good_highlight = "NPcv 4\n=Pnl 1 27 1 27\n=Pnl 1 2 1 2\n=Pnl 2 2 2 2\n=Pnl 2 27 2 27\n";

// The "=Area" of the laboratory's rod.
constexpr double rod_area = 32.3;

}  // namespace

TEST_F(LumpInBeaker, HalfDippedHasHalfItsAreaUnderTheSurface)
{
    Lump& rod = rod_of("Zn[s]", 5.0);
    EXPECT_EQ(rod.wet_state, Lump::clean_bit);
    EXPECT_DOUBLE_EQ(rod.clean_layer.layer_area, rod_area);
    surface_at(rod, rod.y_range / 2);
    EXPECT_EQ(rod.wet_state, 3);
    EXPECT_NEAR(rod.submerged_layer.layer_area, rod_area * 14 / 29, 1e-9);
    EXPECT_NEAR(rod.clean_layer.layer_area + rod.submerged_layer.layer_area, rod_area, 1e-9);

    surface_at(rod, rod.y_range + 5);
    EXPECT_EQ(rod.wet_state, 1);
    EXPECT_DOUBLE_EQ(rod.submerged_layer.layer_area, rod_area);
}

TEST_F(LumpInBeaker, RaisedUncoatedIsCleanAgainCoatedKeepsAWetLayer)
{
    Lump& plain = rod_of("Zn[s]", 5.0);
    surface_at(plain, plain.y_range / 2);
    surface_at(plain, -5);
    EXPECT_EQ(plain.wet_state, Lump::clean_bit);
    EXPECT_DOUBLE_EQ(plain.clean_layer.layer_area, rod_area);
    EXPECT_EQ(plain.submerged_layer.layer_area, 0.0);

    Lump& coated = rod_of("Zn[s]", 5.0, 200);
    surface_at(coated, coated.y_range / 2);
    coated.submerged_layer.add(spec("Cu[s]"), 0.1);
    const double copper = coated.amount_of(spec("Cu[s]"));
    surface_at(coated, -5);
    EXPECT_EQ(coated.wet_state, 6);
    EXPECT_NEAR(coated.amount_of(spec("Cu[s]")), copper, 1e-15);
    EXPECT_NEAR(coated.wet_layer.amount_of(spec("Cu[s]")), copper, 1e-15);

    Lump& whole = rod_of("Zn[s]", 5.0, 300);
    surface_at(whole, whole.y_range + 5);
    whole.submerged_layer.add(spec("Cu[s]"), 0.1);
    surface_at(whole, -5);
    EXPECT_EQ(whole.wet_state, 4);
}

TEST_F(LumpInBeaker, UpsideDownMeasuresFromTheOtherEnd)
{
    Lump& rod = rod_of("Zn[s]", 5.0, 100, 600, 2880);
    const int quarter = rod.y_range / 4;
    surface_at(rod, quarter);
    EXPECT_EQ(rod.wet_state, 3);
    EXPECT_NEAR(rod.submerged_layer.layer_area, rod_area * quarter / 29, 1e-9);
}

TEST_F(LumpInBeaker, NameAndAmounts)
{
    Lump& rod = rod_of("Zn[s]", 5.0);
    EXPECT_EQ(rod.give_display_name(), spec("Zn[s]")->display_formula() + " rod");
    EXPECT_DOUBLE_EQ(rod.amount_of(spec("Zn[s]")), 5.0);
    EXPECT_DOUBLE_EQ(rod.heat_capacity_now(), spec("Zn[s]")->specific_heat * 5.0);
}

TEST_F(LumpInBeaker, PrototypeChecks)
{
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {rod_block("0", "NULL", good_highlight), "Area must be greater than 0"},
        {rod_block("10", "Xx[s]", good_highlight), "Could not find species Xx[s]"},
        {rod_block("10", "Ca++[aq]", good_highlight), "Lump species must be a solid"},
        // The polycurve reader refuses a highlight of two points itself.
        {rod_block("10", "null", "NPcv 2\n=Pnl 1 1 1 1\n=Pnl 1 1 1 1\n"), "Minimum number of polyedges is 3"},
    };
    for (const auto& c : cases) {
        const std::string message = test_support::fatal_message([&] {
            chemistry::DataFile in(chemistry::DataSource::in_memory("r", c.text + "EFile\n"),
                                   chemistry::DataFile::Mode::strict);
            Lump rod(in);
        });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.message << ": " << message;
    }
    chemistry::DataFile in(chemistry::DataSource::in_memory("r", rod_block("10", "Zn[s]", good_highlight) + "EFile\n"),
                           chemistry::DataFile::Mode::strict);
    Lump rod(in);
    EXPECT_EQ(rod.lump_species, spec("Zn[s]"));
    EXPECT_EQ(rod.y_range, 29);
    EXPECT_EQ(rod.min_y, 0);
}

TEST_F(LumpInBeaker, RoundTripKeepsLayersAndCrossings)
{
    Lump& rod = rod_of("Zn[s]", 5.0);
    surface_at(rod, rod.y_range / 2);
    rod.submerged_layer.add(spec("Cu[s]"), 0.2);
    // The load frees the rod placed here.
    const std::array<kernel::Point2D, 4> crossings = rod.crossings;
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    Lump* loaded = nullptr;
    for (int id = 0; !loaded && session->body(id); ++id)
        loaded = dynamic_cast<Lump*>(session->body(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->wet_state, 3);
    EXPECT_EQ(loaded->crossings, crossings);
    ASSERT_EQ(loaded->submerged_layer.coatings.size(), 1u);
    EXPECT_EQ(loaded->submerged_layer.coatings[0].species, spec("Cu[s]"));
    EXPECT_EQ(loaded->surface().lump, loaded);
}

TEST_F(LumpInBeaker, ADamagedLayerCountIsRefused)
{
    Lump& rod = rod_of("Zn[s]", 5.0);
    platform::ArchiveWriter out;
    rod.clean_layer.store(out);
    std::vector<std::byte> bytes = out.bytes();
    // The count follows the base species' reference: formula string and phase.
    const std::size_t count_at = 4 + spec("Zn[s]")->formula.size() + 2;
    bytes[count_at + 3] = std::byte{0x80};
    platform::ArchiveReader in(bytes);
    CoatingList layer;
    EXPECT_THROW(layer.load(in), platform::ArchiveError);
}

TEST_F(LumpInBeaker, ARodsAreaOrLayerFractionsOutOfRangeAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* label;
        std::function<void(Lump&)> damage;
    } cases[] = {
        {"a rod of negative area", [](Lump& r) { r.lump_area = -5.0; }},
        {"a rod of no area", [](Lump& r) { r.lump_area = 0.0; }},
        {"a rod of NaN area", [nan](Lump& r) { r.lump_area = nan; }},
        {"a rod at NaN kelvin", [nan](Lump& r) { r.temperature = nan; }},
        {"a coating of five times the layer", [](Lump& r) { r.submerged_layer.coatings[0].fraction = 5.0; }},
        {"a coating of NaN", [nan](Lump& r) { r.submerged_layer.coatings[0].fraction = nan; }},
        {"a coated fraction above one", [](Lump& r) { r.submerged_layer.coated_fraction = 1.5; }},
        {"a layer of negative area", [](Lump& r) { r.submerged_layer.layer_area = -1.0; }},
        {"a layer of 1e300", [](Lump& r) { r.submerged_layer.layer_area = 1.0e300; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        session = std::make_unique<qvlab::SceneSession>();
        const kernel::RigidBody* kept = session->place("block", 600, 119, 0);
        Lump& rod = rod_of("Zn[s]", 5.0);
        surface_at(rod, rod.y_range / 2);
        rod.submerged_layer.add(spec("Cu[s]"), 0.2);
        c.damage(rod);
        platform::ArchiveWriter out;
        session->store(out);
        EXPECT_THROW(session->load(out.bytes()), platform::ArchiveError);
        EXPECT_EQ(session->body(1), kept);
    }
}

}  // namespace apparatus::test

namespace apparatus::test {

class ZincInCopperSulphate : public LumpInBeaker {
protected:
    double mol_in_liquid(const char* formula) const
    {
        const chemistry::Species* s = spec(formula);
        return beaker->incomp_contents()->give_stuff()->mass_of(s) / s->molar_mass;
    }
    // Ticks with the contents drawing's step for the bodies in the beaker.
    void run(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            session->tick(50);
            beaker->tell_held_bodies();
        }
    }

    Vessel* beaker = nullptr;
};

TEST_F(ZincInCopperSulphate, CopperCoatsTheRodAsMuchAsLeavesTheSolution)
{
    beaker = &place("beaker_100", 400, 120);
    session->tick(50);
    fill(*beaker, *mixture("SChem\n=Temp 25\n=Spec H2O[l] 50\n=Spec Cu++[aq] 0.002\n=Spec SO4--[aq] 0.002\nEChem\n"));
    // The contents' drawing finds the surface; half way up the glass.
    beaker->incomp_contents()->surface_left = {4, 20};
    beaker->incomp_contents()->surface_right = {31, 20};
    Lump& rod = rod_of("Zn[s]", 5.0, beaker->bounds.min_x + 13, beaker->bounds.min_y + 4);
    rod.offer_to_vessels();
    ASSERT_EQ(beaker->inserted_count, 1);
    run(1);
    EXPECT_EQ(rod.wet_state, 3);
    const double copper_start = mol_in_liquid("Cu++[aq]");
    const double heat_capacity_before = beaker->own_heat_capacity();
    for (int report = 0; report < 5; ++report) {
        run(200);
        const double lost = copper_start - mol_in_liquid("Cu++[aq]");
        ASSERT_GT(lost, 0.0);
        EXPECT_NEAR(mol_in_liquid("Zn++[aq]"), lost, 0.01 * lost) << report;
        EXPECT_NEAR(rod.amount_of(spec("Cu[s]")), lost, 0.01 * lost) << report;
        EXPECT_NEAR((5.0 - rod.mass) / 65.38, lost, 0.01 * lost) << report;
        EXPECT_LT(rod.submerged_layer.coated_fraction, 1.0);
    }
    // Lifted out, the copper is on the wet layer, and the glass holds its own
    // heat capacity and its contents' only.
    const double copper_on_rod = rod.amount_of(spec("Cu[s]"));
    rod.move_by(0, 200);
    rod.offer_to_vessels();
    EXPECT_EQ(beaker->inserted_count, 0);
    EXPECT_EQ(rod.wet_state, 4 | (rod.wet_state & Lump::clean_bit));
    EXPECT_NEAR(rod.wet_layer.amount_of(spec("Cu[s]")), copper_on_rod, 1e-12);
    // The vessel follows its evaporating liquid a tick behind (about 1e-5 J/K);
    // the zinc the rod lost is worth 6e-4 J/K.
    run(1);
    EXPECT_NEAR(beaker->heat_capacity(), beaker->parts_heat_capacity(), 1e-4);
    EXPECT_DOUBLE_EQ(beaker->own_heat_capacity(), heat_capacity_before);
}

}  // namespace apparatus::test

namespace apparatus::test {

TEST_F(ZincInCopperSulphate, CopperPastAFullCoverStaysInTheLiquid)
{
    beaker = &place("beaker_100", 400, 120);
    session->tick(50);
    fill(*beaker, *water(50));
    beaker->incomp_contents()->surface_left = {4, 20};
    beaker->incomp_contents()->surface_right = {31, 20};
    Lump& rod = rod_of("Zn[s]", 5.0, beaker->bounds.min_x + 13, beaker->bounds.min_y + 4);
    rod.offer_to_vessels();
    run(1);
    ASSERT_EQ(rod.wet_state, 3);
    const chemistry::Species* copper = spec("Cu[s]");
    chemistry::Stuff& liquid = *beaker->incomp_contents()->give_stuff();
    const double full_cover = copper->molar_mass * copper->thickness * rod.submerged_layer.layer_area;
    liquid.add_solid_mass(copper, 1.5 * full_cover);
    EXPECT_DOUBLE_EQ(rod.submerged_layer.coated_fraction, 1.0);
    EXPECT_NEAR(rod.amount_of(copper) * copper->molar_mass, full_cover, 1e-9 * full_cover);
    auto loose = [&] {
        double grams = 0.0;
        for (const chemistry::StuffComponent& entry : liquid.entries)
            if (entry.species == copper && !entry.is_source)
                grams += entry.mass;
        return grams;
    };
    EXPECT_NEAR(loose(), 0.5 * full_cover, 1e-9 * full_cover);
    // More copper on a covered rod stays loose too.
    liquid.add_solid_mass(copper, 0.25 * full_cover);
    EXPECT_NEAR(loose(), 0.75 * full_cover, 1e-9 * full_cover);
    EXPECT_NEAR(rod.amount_of(copper) * copper->molar_mass, full_cover, 1e-9 * full_cover);
}

TEST_F(ZincInCopperSulphate, ARodDeletedWhileDippedLeavesNothingBehind)
{
    beaker = &place("beaker_100", 400, 120);
    session->tick(50);
    fill(*beaker, *water(50));
    beaker->incomp_contents()->surface_left = {4, 20};
    beaker->incomp_contents()->surface_right = {31, 20};
    Lump& rod = rod_of("Zn[s]", 5.0, beaker->bounds.min_x + 13, beaker->bounds.min_y + 4);
    rod.offer_to_vessels();
    run(2);
    ASSERT_EQ(rod.wet_state, 3);
    rod.remove_from_lab();
    EXPECT_EQ(beaker->inserted_count, 0);
    run(5);
    EXPECT_NEAR(beaker->heat_capacity(), beaker->parts_heat_capacity(), 1e-4);
}

}  // namespace apparatus::test
