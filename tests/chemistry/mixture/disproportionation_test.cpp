// A species left alone with both of its half-reactions reacts with itself: a
// database of copper's two couples in acid, and copper(I) that has nothing
// else to react with.

#include <memory>

#include <gtest/gtest.h>

#include "chemistry/mixture/retired_stuff.h"
#include "lab_fixture.h"
#include "small_lab_fixture.h"

namespace {

using chemistry::ReactionKind;

class Disproportionation : public testing::Test {
protected:
    SmallLab lab_{"DSpec Cu++[aq]\nDSpec Cu[s]\n"
                  "DReact EAinAcid Cu++[aq] = Cu+[aq].  0.5  1  0.153  0\n"
                  "DReact EAinAcid Cu+[aq] = Cu[s].  0.5  1  0.521  0\n"};
};

TEST_F(Disproportionation, CopperOneAloneTurnsIntoCopperAndCopperTwo)
{
    Beaker beaker(water({{"Cu+[aq]", 0.01}}, 0.1, 1e-13));
    beaker.stuff().find_reactions(true);
    auto redox = std::find_if(beaker.stuff().reactions.begin(), beaker.stuff().reactions.end(),
                              [](const chemistry::StuffReaction& r) { return r.reaction->kind == ReactionKind::redox; });
    ASSERT_NE(redox, beaker.stuff().reactions.end());
    // 2Cu+ => Cu + Cu++ at 0.521 − 0.153 V.
    const chemistry::SpeciesSet& reactants = *redox->reaction->reactants;
    ASSERT_EQ(reactants.count(), 1u);
    EXPECT_EQ(reactants.species()[0]->formula, "Cu+");
    EXPECT_EQ(reactants.coefficients()[0], 2);
    EXPECT_NEAR(beaker.stuff().redox_potential, 0.368, 1e-9);

    for (int tick = 0; tick < 200; ++tick) {
        beaker.stuff().process(&beaker.vessel);
        chemistry::free_retired_stuff();
    }
    auto moles = [&beaker](const char* text) {
        const chemistry::Species* s = chemistry::find_spec(text, true);
        return beaker.stuff().mass_of(s) / s->molar_mass;
    };
    EXPECT_LT(moles("Cu+[aq]"), 0.009);
    EXPECT_NEAR(moles("Cu[s]"), moles("Cu++[aq]"), 1e-12);
    EXPECT_NEAR(moles("Cu+[aq]") + moles("Cu[s]") + moles("Cu++[aq]"), 0.01, 1e-12);
}

}  // namespace
