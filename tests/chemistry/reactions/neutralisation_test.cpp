// Mixing an acid and an alkali with the embedded chemical database's values.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/standalone_hosts.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/well_known_species.h"
#include "temp_working_folder.h"

namespace {

std::unique_ptr<chemistry::Stuff> solution(const std::string& block)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", block + "EChem\n"),
                           chemistry::DataFile::Mode::strict);
    return std::make_unique<chemistry::Stuff>(in, 0.0);
}

TEST(Neutralisation, FiftyCubicCentimetresEachOfMolarAcidAndAlkaliRelease2790Joules)
{
    TempWorkingFolder folder;
    chemistry::Laboratory lab("min.kmf");
    chemistry::resolve_well_known_species();
    {
        // An insulated vessel of no heat capacity of its own.
        chemistry::StandaloneVessel cup(0.0, 0.0, 298.0);
        chemistry::StandaloneContents liquid(chemistry::ContentsHost::Kind::liquid, &cup);
        liquid.take(solution("=Spec H2O[l] 50\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\n"));
        auto alkali = solution("=Spec H2O[l] 50\n=Spec Na+[aq] 1.0\n=Spec OH-[aq] 1.0\n");
        ASSERT_EQ(liquid.give_stuff()->add(*alkali, -1.0), 1);
        // The ions balance at most once per mixture step, and reading the acid
        // balanced them already; the next step starts by clearing that.
        liquid.give_stuff()->pending_water_reaction = nullptr;
        liquid.give_stuff()->totals_current = false;
        liquid.give_stuff()->recalculate();
        // 0.05 mol at 55.84 kJ/mol from the heats of formation.
        EXPECT_NEAR(cup.heat_content() - 298.0 * cup.heat_capacity(), 2790.0, 27.9);
        EXPECT_NEAR(liquid.give_stuff()->find_entry(chemistry::hydrogen_ion)->concentration, 1e-7, 1e-9);
    }
    chemistry::reset_well_known_species();
}

}  // namespace
