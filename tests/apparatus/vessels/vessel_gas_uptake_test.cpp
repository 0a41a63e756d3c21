// Water taking up the gases of the gas space above it, over many ticks of the
// scene: each gas dissolves to its solubility under its own partial pressure
// (Henry's law), so room air leaves water at the pH of the air's carbon
// dioxide, not at that of a whole atmosphere of it. Carbon dioxide goes in
// through the surface over hours.

#include <memory>
#include <string>
#include <vector>

#include "apparatus/contents/gas.h"
#include "apparatus_fixture.h"
#include "chemistry/species/species.h"

namespace apparatus::test {

namespace {

double mol_of(const chemistry::Stuff& stuff, const char* text)
{
    const chemistry::Species* species = chemistry::find_spec(text, true);
    return stuff.mass_of(species) / species->molar_mass;
}

}  // namespace

class VesselGasUptake : public ApparatusLab {
protected:
    // Water (100 cm³ unless said) in a 250 cm³ beaker; a gas space of `gas`
    // (a mixture block's lines, fractions of its volume) in place of room air,
    // sealed so that it stays, or left to the room when `gas` is empty.
    Vessel& water_under(const std::string& gas, double cm3 = 100.0)
    {
        session = std::make_unique<qvlab::SceneSession>();
        Vessel& v = place("beaker_250");
        session->add_gas_space(v);
        session->tick(50);
        fill(v, *water(cm3));
        if (!gas.empty()) {
            Gas& space = *v.give_gas_space();
            space.remove(space.give_stuff()->volume);
            space.add(-1.0, *mixture("SChem\n" + gas + "EChem\n", 250.0 - cm3));
            v.set_sealed(true);
        }
        return v;
    }

    // Ticks of `ms` until the scene's clock has run that many minutes more.
    void run_minutes(double minutes, int ms = 50)
    {
        for (int i = 0; i < static_cast<int>(minutes * 60000.0 / ms); ++i)
            session->tick(ms);
    }

    chemistry::Stuff& liquid(Vessel& v) { return *v.incomp_contents()->give_stuff(); }
};

TEST_F(VesselGasUptake, WaterSettlesAtTheSaturationOfEachGasUnderItsOwnPressure)
{
    struct Case {
        const char* label;
        const char* gas;
        // Minutes after filling at which the water is looked at.
        std::vector<double> at_minutes;
        double ph_low, ph_high;
        // mol/L of CO2[aq]
        double co2_low, co2_high;
    };
    // Air's 0.03 % CO2 saturates water at 1.05e-5 M, pH 5.67; a whole
    // atmosphere of it at 0.036 M, pH 3.9. 50 cm³ of water, a thin layer,
    // takes it up within hours; the ticks are of a second.
    const Case cases[] = {
        {"room air", "", {240.0, 480.0}, 5.6, 5.75, 0.8e-5, 1.1e-5},
        {"pure carbon dioxide", "=Spec CO2[g] 1.0\n", {240.0}, 3.85, 3.95, 0.030, 0.040},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Vessel& beaker = water_under(c.gas, 50.0);
        double minutes = 0.0;
        for (double at : c.at_minutes) {
            SCOPED_TRACE(at);
            run_minutes(at - minutes, 1000);
            minutes = at;
            chemistry::Stuff& w = liquid(beaker);
            EXPECT_GT(w.ph, c.ph_low);
            EXPECT_LT(w.ph, c.ph_high);
            const double co2 = mol_of(w, "CO2[aq]") / w.volume * 1000.0;
            EXPECT_GT(co2, c.co2_low);
            EXPECT_LT(co2, c.co2_high);
        }
    }
}

// Very soluble gases still dissolve, within a minute: the limit lies far above
// what the gas space can give.
TEST_F(VesselGasUptake, AmmoniaAndHydrogenChlorideStillDissolve)
{
    struct Case {
        const char* gas;
        const char* formula;
        // The liquid's pH lies beyond this, on the side away from 7.
        double ph_beyond;
    };
    const Case cases[] = {
        {"=Spec NH3[g] 0.5\n=Spec N2[g] 0.5\n", "NH3[g]", 10.5},
        {"=Spec HCl[g] 0.5\n=Spec N2[g] 0.5\n", "HCl[g]", 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        Vessel& v = water_under(c.gas);
        const double given = mol_of(*v.give_gas_space()->give_stuff(), c.formula);
        run_minutes(1.0);
        const double left = mol_of(*v.give_gas_space()->give_stuff(), c.formula);
        EXPECT_LT(left, 0.05 * given);
        const double ph = liquid(v).ph;
        EXPECT_TRUE(c.ph_beyond > 7.0 ? ph > c.ph_beyond : ph < c.ph_beyond) << ph;
    }
}

}  // namespace apparatus::test
