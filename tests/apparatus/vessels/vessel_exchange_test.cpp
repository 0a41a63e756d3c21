// One exchange pass between a vessel's liquid, its gas space and the room, on
// the laboratory's own database: matter and heat are conserved on every route.

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "apparatus/contents/gas.h"
#include "apparatus/contents/routes.h"
#include "apparatus_fixture.h"
#include "chemistry/element_tally.h"
#include "chemistry/constants.h"
#include "chemistry/database/element.h"
#include "chemistry/mixture/atmosphere.h"
#include "chemistry/species/species.h"
#include "kernel/scene/variable_things.h"

namespace apparatus::test {

namespace {

// Grams of each element in the mixtures, source entries left out.
std::map<std::string, double> elements(std::initializer_list<const chemistry::Stuff*> mixtures)
{
    // Mass over molar mass gives moles; times the atoms in the formula and the element's own mass,
    // grams of that element. 18 g of water come to about 2 g of hydrogen and 16 g of oxygen.
    std::map<std::string, double> total;
    // Null stands for a liquid or gas that does not exist and adds nothing, so callers need not
    // check.
    for (const chemistry::Stuff* stuff : mixtures)
        if (stuff)
            for (const chemistry::StuffComponent& e : stuff->entries)
                if (!e.is_source)
                    for (const auto& [symbol, n] : atoms_of(e.species->formula))
                        total[symbol] += e.mass / e.species->molar_mass * n * chemistry::element_mass(symbol);
    return total;
}

// Grams of each species of the room air.
std::map<const chemistry::Species*, double> species_masses(const chemistry::Stuff& stuff)
{
    // A species can have several entries in a mixture, so their masses are added up.
    std::map<const chemistry::Species*, double> total;
    for (const chemistry::StuffComponent& e : stuff.entries)
        if (!e.is_source)
            total[e.species] += e.mass;
    return total;
}

const chemistry::Species& spec(const char* text)
{
    // The database's own object is returned, not a copy: its address serves as a key beside the
    // species pointers of the mixtures.
    const chemistry::Species* species = chemistry::find_spec(text, true);
    return *species;
}

// Grams of hydrogen of `cm3` at 0 °C and one atmosphere.
double hydrogen_grams(double cm3)
{
    // Volume over molar volume gives moles. With about 22400 cm3 to the mole, 2 cm3 of hydrogen
    // weigh roughly 0.00018 g.
    return cm3 / chemistry::molar_gas_volume_at_0c * spec("H2[g]").molar_mass;
}

}  // namespace

// Sets up a vessel's liquid and gas space by hand, settles the totals, runs one exchange and
// balances the books. Masses put straight into a mixture leave the vessel's heat behind, so settle
// has to come after the set-up and before any figure is noted for comparison.
class VesselExchange : public ApparatusLab {
protected:
    // Needs a vessel that has a liquid already; the tests fill it first.
    chemistry::Stuff& liquid_of(Vessel& v) { return *v.incomp_contents()->give_stuff(); }
    Gas& gas_of(Vessel& v) { return *v.give_gas_space(); }
    // Looked up through the session at each call, so it gives the right air after a test has
    // started a new session.
    chemistry::Atmosphere& room() { return *session->scene().room_air(); }

    // The mixtures' totals recalculated and the vessel's heat settled on them,
    // as they stand at the start of a tick.
    void settle(Vessel& v)
    {
        // The cast gives both entries one type, which a loop over a braced list needs. Either may
        // be null, as a vessel can lack a liquid or a gas space.
        for (Contents* c : {static_cast<Contents*>(v.incomp_contents()), v.gas_space()})
            if (c && c->give_stuff()) {
                // The totals are marked as out of date before the recalculation, because the
                // set-up has added masses since they were last worked out.
                c->give_stuff()->totals_current = false;
                c->give_stuff()->recalculate();
            }
        // Last, because the vessel's heat is settled on the totals just recalculated.
        v.follow_heat_capacity();
    }

    void dissolve_hydrogen(Vessel& v, double cm3)
    {
        // Only the mixture's mass changes here; the vessel's heat capacity and heat follow when
        // settle is called.
        liquid_of(v).add_mass(&spec("H2[g]"), hydrogen_grams(cm3), chemistry::StuffComponent::default_particle_size);
    }

    // The gas space's exchange with the room is a case of its own.
    void still(Vessel& v) { gas_of(v).diffusion_rate = 0.0; }

    // Room air's gas space replaced by the mixture given (its heat comes in).
    void replace_gas(Vessel& v, const chemistry::Stuff& mixture)
    {
        Gas& space = gas_of(v);
        // The whole volume goes out first, otherwise the new mixture would be mixed with the room
        // air already there.
        space.remove(space.give_stuff()->volume);
        space.add(-1.0, mixture);
    }
};

// Each case: a vessel set up, what vanishes from the laboratory (g of H2),
// and whether everything stays in the vessel.
TEST_F(VesselExchange, OnePassConservesEveryElementAndTheHeatOnEveryRoute)
{
    struct Case {
        const char* label;
        std::function<Vessel&()> make;
        // Grams of hydrogen that reach neither the vessel nor the room air. They are put back into
        // the sums afterwards, so that the balance still closes.
        double taken_away;
        // True where nothing crosses the rim; heat and temperature then have to come out unchanged
        // as well.
        bool stays_in_vessel;
    };
    // The set-ups are functions and not finished vessels, because each has to run in the new
    // session that the loop creates for it.
    const Case cases[] = {
        {"gas leaves the liquid into a gas space with a mixture",
         [&]() -> Vessel& {
             Vessel& v = place("beaker_250");
             fill(v, *water(100));
             v.create_gas();
             still(v);
             dissolve_hydrogen(v, 0.5);
             return v;
         },
         0.0, true},
        {"gas leaves the liquid into an empty gas space",
         [&]() -> Vessel& {
             Vessel& v = place("beaker_250");
             fill(v, *water(249.5));
             v.create_gas();
             // The gas space stays but its content is gone, so the hydrogen has to start a mixture
             // there instead of joining one.
             gas_of(v).remove(gas_of(v).give_stuff()->volume);
             dissolve_hydrogen(v, 0.3);
             return v;
         },
         0.0, true},
        {"gas leaves a vessel without a gas space for the room",
         [&]() -> Vessel& {
             Vessel& v = place("beaker_250");
             fill(v, *water(100));
             // There is no gas space to take the hydrogen, so it goes to the room, whose air is
             // part of the sums; nothing counts as taken away.
             dissolve_hydrogen(v, 2.0);
             return v;
         },
         0.0, false},
        {"gas leaves a vessel without a gas space in the fume cupboard",
         [&]() -> Vessel& {
             // This place on the bench lies in the fume cupboard. The hydrogen does not turn up in
             // the room air, which is why the case lists it as taken away.
             Vessel& v = place("beaker_250", 1080, 300);
             fill(v, *water(100));
             dissolve_hydrogen(v, 2.0);
             return v;
         },
         hydrogen_grams(2.0), false},
        {"liquid in the gas moves into the liquid",
         [&]() -> Vessel& {
             Vessel& v = place("beaker_250");
             fill(v, *water(100));
             v.create_gas();
             still(v);
             // A trace of liquid water is put among the gases, for the pass to carry over to the
             // liquid.
             gas_of(v).give_stuff()->add_mass(&spec("H2O[l]"), 0.0001, 0.0);
             return v;
         },
         0.0, true},
        {"liquid in the gas becomes the liquid of an empty vessel",
         [&]() -> Vessel& {
             // The vessel is not filled, so it has no liquid before the pass, and the exchange has
             // to make one.
             Vessel& v = place("beaker_250");
             v.create_gas();
             still(v);
             gas_of(v).give_stuff()->add_mass(&spec("H2O[l]"), 0.0001, 0.0);
             return v;
         },
         0.0, true},
        {"gas leaves the liquid of a sealed vessel",
         [&]() -> Vessel& {
             Vessel& v = place("beaker_250");
             fill(v, *water(100));
             // Sealed, the vessel has to keep its hydrogen: no part of it may show in the room
             // air.
             v.set_sealed(true);
             dissolve_hydrogen(v, 3.0);
             return v;
         },
         0.0, true},
        {"a gas of hydrogen diffuses with the room",
         [&]() -> Vessel& {
             Vessel& v = place("beaker_250");
             fill(v, *water(100));
             v.create_gas();
             replace_gas(v, *mixture("SChem\n=Temp 25\n=Spec H2[g] 1.0\nEChem\n", 150.0));
             // The totals and the rate are brought up to date after the replacement, so that the
             // rate belongs to the hydrogen and not to the air before it.
             gas_of(v).give_stuff()->recalculate();
             gas_of(v).set_diffusion_rate(v);
             return v;
         },
         0.0, false},
    };
    const chemistry::Species& hydrogen = spec("H2[g]");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        session = std::make_unique<qvlab::SceneSession>();
        Vessel& v = c.make();
        settle(v);
        // A function and not a stored pointer, because the pass may create or discard the liquid
        // between the two sums.
        auto liquid = [&]() -> const chemistry::Stuff* {
            return v.incomp_contents() ? v.incomp_contents()->give_stuff() : nullptr;
        };
        auto gas = [&]() -> const chemistry::Stuff* { return v.gas_space() ? v.gas_space()->give_stuff() : nullptr; };
        const std::map<std::string, double> before = elements({liquid(), gas(), &room()});
        // Not const, since looking up a species that was not in the room before adds it with a
        // mass of 0.
        std::map<const chemistry::Species*, double> room_before = species_masses(room());
        // Noted before the pass, as the heat that leaves is reckoned at the temperature the vessel
        // had then.
        const double t0 = v.temperature_now();
        const double h0 = v.heat_content();
        const double t_air = room().temperature();

        // The scheduler runs the pass here, as it does in a tick; the later tests call exchange on
        // the vessel directly.
        session->scheduler().process_intersump();

        std::map<std::string, double> after = elements({liquid(), gas(), &room()});
        // Grams of hydrogen gas over its molar mass are moles, with two atoms in each; this
        // returns the cupboard's share to the sum.
        after["H"] += c.taken_away / hydrogen.molar_mass * 2 * chemistry::element_mass("H");
        for (const auto& [symbol, grams] : before)
            EXPECT_NEAR(after[symbol], grams, 1e-9) << symbol;

        // What left the vessel shows in the room air's gain (or in what the
        // cupboard took); what came in, in its loss.
        double expected_heat = h0;
        std::map<const chemistry::Species*, double> room_after = species_masses(room());
        // The cupboard's share is treated like a gain of the room, because it took its heat out of
        // the vessel just the same.
        room_after[&hydrogen] += c.taken_away;
        for (const auto& [species, grams] : room_after) {
            const double change = grams - room_before[species];
            // What the room gained left at the vessel's temperature, what it lost came in at the
            // room's. With a specific heat of 14 and t0 = 300, a gain of 0.002 g lowers the heat
            // by 8.4; with 1 and a room at 290, a loss of 0.002 g raises it by 0.58.
            expected_heat += change > 0.0 ? -t0 * species->specific_heat * change
                                          : -t_air * species->specific_heat * change;
        }
        EXPECT_NEAR(v.heat_content(), expected_heat, 1e-9 * h0);
        if (c.stays_in_vessel) {
            EXPECT_NEAR(v.heat_content(), h0, 1e-9 * h0);
            EXPECT_NEAR(v.temperature_now(), t0, 1e-9 * t0);
        }
        // The vessel's running heat capacity has to agree with the sum over its parts, or its
        // temperature would drift from pass to pass.
        EXPECT_NEAR(v.heat_capacity(), v.parts_heat_capacity(), 1e-9 * v.heat_capacity());
    }
}

TEST_F(VesselExchange, ReleasedGasBubblesByItsVolume)
{
    // The kind goes up at 1, 3 and 6 cm3, and the strength starts low again at 6. Below 1 cm3
    // nothing bubbles, and 200 cm3 shows the strength stopping at 50.
    const struct {
        double cm3;
        int kind;
        int strength;
    } cases[] = {{0.5, 0, 0}, {1.0, 8, 27}, {3.0, 16, 28}, {6.0, 32, 13}, {200.0, 32, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cm3);
        Vessel& v = place("beaker_250");
        fill(v, *water(100));
        v.create_gas();
        // A bubbling volume a hair over, so that rounding on the way does
        // not take it below its mark.
        dissolve_hydrogen(v, c.kind ? c.cm3 * (1.0 + 1e-12) : c.cm3);
        settle(v);
        v.exchange();
        const Incomp& liquid = *v.incomp_contents();
        EXPECT_EQ(liquid.fizz_kinds, c.kind);
        // Without a kind of bubbling the table's strength has no meaning and is not compared.
        if (c.kind) {
            EXPECT_EQ(liquid.bubble_count, c.strength);
        }
        // Bubbling is only for show: whatever its strength, the hydrogen has to arrive in the gas
        // space in full.
        EXPECT_NEAR(gas_of(v).give_stuff()->mass_of(&spec("H2[g]")), hydrogen_grams(c.cm3), 1e-9);
    }
}

TEST_F(VesselExchange, ALiquidOfADissolvedGasAloneIsDiscardedWhenTheGasLeaves)
{
    for (const bool with_gas_space : {true, false}) {
        SCOPED_TRACE(with_gas_space);
        Vessel& v = place("beaker_250");
        // The water is there only to give the vessel a liquid that the hydrogen can be added to.
        fill(v, *water(1));
        dissolve_hydrogen(v, 2.0);
        // The whole of the water is sent nowhere while the hydrogen stays, so the liquid consists
        // of the gas alone.
        liquid_of(v).transfer_fraction(nullptr, 1.0, false);
        if (with_gas_space)
            v.create_gas();
        settle(v);
        const double t = v.temperature_now();
        v.exchange();
        // Once the gas has left, nothing remains, and the empty liquid has to be removed and not
        // kept with no mass.
        EXPECT_EQ(v.incomp_contents(), nullptr);
        // The hydrogen leaves at the vessel's own temperature, so the heat and the heat capacity
        // shrink in proportion and their ratio stays.
        EXPECT_NEAR(v.temperature_now(), t, 1e-9 * t);
        EXPECT_NEAR(v.heat_capacity(), v.parts_heat_capacity(), 1e-9);
        if (with_gas_space) {
            EXPECT_NEAR(gas_of(v).give_stuff()->mass_of(&spec("H2[g]")), hydrogen_grams(2.0), 1e-12);
        }
    }
}

TEST_F(VesselExchange, ASoluteInTheGasOfAnEmptyVesselWaitsForALiquid)
{
    Vessel& v = place("beaker_250");
    v.create_gas();
    still(v);
    chemistry::Stuff& gas = *gas_of(v).give_stuff();
    // A dissolved substance cannot make a liquid by itself; it stays in the gas until there is
    // some.
    gas.add_mass(&spec("CO2[aq]"), 0.001, 0.0);
    // An entry of water that condensed and left before.
    gas.add_mass(&spec("H2O[l]"), 0.001, 0.0);
    // Adding and taking away the same mass leaves an entry of 0 g, which the exchange must not
    // mistake for liquid water.
    gas.add_mass(&spec("H2O[l]"), -0.001, 0.0);
    settle(v);
    const double capacity = v.heat_capacity();
    const double heat = v.heat_content();
    // Several passes, because a small error in the books on each would add up.
    for (int i = 0; i < 3; ++i)
        v.exchange();
    EXPECT_EQ(v.incomp_contents(), nullptr);
    EXPECT_NEAR(gas_of(v).give_stuff()->mass_of(&spec("CO2[aq]")), 0.001, 1e-15);
    EXPECT_NEAR(v.heat_capacity(), capacity, 1e-12);
    EXPECT_NEAR(v.heat_content(), heat, 1e-9 * heat);
}

// A gas collector is itself a vessel; this one is a test tube standing in
// the beaker's liquid.
class Collector : public Vessel, public CollectorLink {
public:
    using Vessel::Vessel;
    // The collector can take gas, so the exchange may use it; the other answers are the least the
    // interface asks for.
    bool can_fill() const override { return true; }
    Contents* standing_in() const override { return nullptr; }
    kernel::Point2D mouth_point() const override { return {}; }
    void liquid_gone() override {}
};

TEST_F(VesselExchange, GasesLeavingUnderACollectorGoIntoItWithTheirHeat)
{
    for (const bool collector_liquid : {false, true}) {
        SCOPED_TRACE(collector_liquid);
        session = std::make_unique<qvlab::SceneSession>();
        Vessel& beaker = place("beaker_250");
        fill(beaker, *water(100, 60));
        // The beaker has a gas space of its own, so the test also shows that the collector comes
        // before it.
        beaker.create_gas();
        dissolve_hydrogen(beaker, 4.0);
        settle(beaker);
        const auto& tube = dynamic_cast<const Vessel&>(*qvlab::SceneSession::prototype("test_tube"));
        // Built from the test tube's prototype as a local object, which the session's list of
        // bodies does not own.
        Collector collector(&session->scene(), tube);
        if (collector_liquid)
            fill(collector, *water(10, 20));
        // Settled before its heat is noted, like the beaker, so that only the exchange can change
        // the figures.
        settle(collector);
        const double t = beaker.temperature_now();
        const double beaker_heat = beaker.heat_content();
        const double collector_heat = collector.heat_content();
        // Mass times specific heat, that is the heat capacity that will move; times the beaker's
        // temperature it is the heat. It has to be taken now, as the hydrogen is gone from the
        // liquid afterwards.
        const double moved = liquid_of(beaker).mass_of(&spec("H2[g]")) * spec("H2[g]").specific_heat;
        ASSERT_EQ(beaker.incomp_contents()->attach_gas_collector(&collector), 1);

        beaker.exchange();
        // The gas goes into the collector's liquid if there is one, and otherwise into its gas
        // space.
        const chemistry::Stuff& into =
            collector_liquid ? *collector.incomp_contents()->give_stuff() : *collector.give_gas_space()->give_stuff();
        EXPECT_NEAR(into.mass_of(&spec("H2[g]")), hydrogen_grams(4.0), 1e-12);
        EXPECT_EQ(liquid_of(beaker).mass_of(&spec("H2[g]")), 0.0);
        EXPECT_NEAR(beaker.heat_content(), beaker_heat - t * moved, 1e-9 * beaker_heat);
        // Without a liquid the collector's gas space was made, of room air.
        const double air = collector_liquid ? 0.0 : into.heat_capacity - moved;
        EXPECT_NEAR(collector.heat_content(), collector_heat + room().temperature() * air + t * moved,
                    1e-9 * collector_heat);
        EXPECT_NEAR(collector.heat_capacity(), collector.parts_heat_capacity(), 1e-9);
        // The liquid still points to the collector, which ends with this pass of the loop, so the
        // link has to be undone first.
        beaker.incomp_contents()->detach_gas_collector(&collector);
    }
}

TEST_F(VesselExchange, TheGasColourIsTheMixtures)
{
    Vessel& v = place("beaker_250");
    v.create_gas();
    replace_gas(v, *mixture("SChem\n=Temp 25\n=Spec Cl2[g] 1.0\nEChem\n", 150.0));
    // The vessel keeps a colour of its own for the gas, so it has to be updated after the mixture
    // was replaced.
    v.update_gas_colour(*gas_of(v).give_stuff());
    EXPECT_EQ(v.give_gas_colour(), gas_of(v).give_stuff()->gas_colour());
    // Chlorine is coloured, so a colour left at white cannot pass for the right one.
    EXPECT_NE(v.give_gas_colour(), chemistry::Colour(chemistry::ColourPreset::white));
}

}  // namespace apparatus::test
