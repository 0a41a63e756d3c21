// The qvlab script over the real database.

#include <sstream>

#include <gtest/gtest.h>

#include "chemistry/lab_fixture.h"
#include "tools/qvlab/lab_session.h"

namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

Outcome run(const std::string& script)
{
    std::istringstream in(script);
    std::ostringstream out, err;
    int code = qvlab::run_script(in, out, err);
    return {code, out.str(), err.str()};
}

// The number after "key": in a report line.
double field(const std::string& line, const std::string& key)
{
    auto at = line.find("\"" + key + "\":");
    EXPECT_NE(at, std::string::npos) << key;
    return std::stod(line.substr(at + key.size() + 3));
}

using QvlabScript = LabTest;

TEST_F(QvlabScript, BadLinesAreNamedWithTheirLineAndCode2)
{
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"vessel heat_capacity=1 hcl=0\nstir\n", "line 2: unknown command 'stir'"},
        {"report\n", "line 1: no vessel yet"},
        {"vessel heat_capacity=x hcl=0\n", "line 1: 'x' is not a number"},
        {"vessel heat_capacity=1\n", "line 1: vessel needs hcl="},
        {"vessel heat_capacity=1 hcl=0 colour=red\n", "line 1: unknown option 'colour'"},
        {"vessel heat_capacity=1 hcl=0\nrun ticks=-3\n", "line 2: '-3' is not a whole number"},
        {"vessel heat_capacity=1 hcl=0\nrun ticks=1 ms=5000\n", "line 2: ms must lie between"},
        {"vessel heat_capacity=1 hcl=0\n\nadd\nreport\n", "line 4: add must be followed"},
        {"vessel heat_capacity=1 hcl=0\nadd\nSChem\n=Spec Xy[aq] 1\nEChem\n", "line 4: bad mixture block"},
        {"vessel heat_capacity=1 hcl=0\nadd\nSChem\n=Spec H2O[l] 10\n", "line 3: the mixture block has no EChem line"},
        {"vessel heat_capacity=1 hcl=0\nadd\nSChem\n=Spec H2O[l] 10\n=Spec NaCl[su] -2 0.1\nEChem\n",
         "line 5: bad mixture block: Datafile format error line 3 at char 21: Bad amount of NaCl[su] in Stuff"},
        {"vessel heat_capacity=1 hcl=0\nadd\nSChem\n=Spec H2O[l] 10\n=Spec NaCl[su] 2 -0.5\nEChem\n",
         "line 5: bad mixture block: Datafile format error line 3 at char 21: Bad particle size of NaCl[su] in Stuff"},
        {"vessel heat_capacity=1 hcl=0\nadd\nSChem\n=Temp -400\nEChem\n",
         "line 4: bad mixture block: Datafile format error line 2 at char 10: Temperature out of range in Stuff"},
    };
    for (const auto& c : cases) {
        Outcome o = run(c.script);
        EXPECT_EQ(o.code, 2) << c.script;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.script << " gave " << o.err;
    }
}

TEST_F(QvlabScript, HeatedWaterReportsItsTemperatureAndCoolsTowardsTheRoom)
{
    Outcome o = run("# water\nvessel heat_capacity=60 hcl=0.5\nadd\nSChem\n=Spec H2O[l] 100\nEChem\n"
                    "heat 20000\nreport\nrun ticks=20\nreport\n");
    ASSERT_EQ(o.code, 0) << o.err;
    std::istringstream lines(o.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    double heated = field(first, "temperature_K");
    EXPECT_NEAR(heated, 298.0 + 20000.0 / (60.0 + 418.0), 1.0);
    EXPECT_LT(field(second, "temperature_K"), heated);
    EXPECT_EQ(field(second, "tick"), 20.0);
    EXPECT_EQ(field(second, "time_s"), 1.0);
    EXPECT_NE(second.find("\"H2O[l]\":{\"mol\":"), std::string::npos);
}

TEST_F(QvlabScript, NeutralisationWarmsBy6point7KAndEndsNeutral)
{
    Outcome o = run("vessel heat_capacity=0 hcl=0\n"
                    "add\nSChem\n=Spec H2O[l] 50\n=Spec Na+[aq] 1.0\n=Spec OH-[aq] 1.0\nEChem\n"
                    "add\nSChem\n=Spec H2O[l] 50\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\nEChem\n"
                    "run ticks=100 ms=50\nreport\n");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NEAR(field(o.out, "temperature_K") - 298.0, 6.7, 0.3);
    EXPECT_NEAR(field(o.out, "pH"), 7.0, 0.2);
}

TEST_F(QvlabScript, APouredMixtureIsUpToDateBeforeItsFirstStep)
{
    Outcome o = run("vessel heat_capacity=100 hcl=0\n"
                    "add\nSChem\n=Spec H2O[l] 50\n=Spec H+[aq] 0.1\n=Spec Cl-[aq] 0.1\nEChem\n"
                    "add\nSChem\n=Spec H2O[l] 50\n=Spec Na+[aq] 0.1\n=Spec Cl-[aq] 0.1\nEChem\n"
                    "report\n");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NEAR(field(o.out, "volume_cm3"), 100.0, 0.5);
    std::string sodium = o.out.substr(o.out.find("\"Na+[aq]\""));
    EXPECT_NEAR(field(sodium, "mol_per_L"), 0.05, 1e-6) << o.out;
    std::string chloride = o.out.substr(o.out.find("\"Cl-[aq]\""));
    EXPECT_NEAR(field(chloride, "mol_per_L"), 0.1, 1e-6) << o.out;
}

}  // namespace
