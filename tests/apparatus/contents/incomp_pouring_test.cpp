// Pouring over the lip: glass at any angle keeps what its inside holds below
// the lower lip and pours the rest, never into itself, and falls silent when
// nothing flows any more; what two beakers exchange by pouring is conserved.

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "apparatus_fixture.h"
#include "apparatus/contents/mask_codes.h"
#include "chemistry/element_tally.h"
#include "kernel/bodies/sound.h"
#include "kernel/scheduler/transfer_actions.h"

namespace apparatus::test {

namespace {

// The inside of the vessel, as its picture at its angle draws it, at and
// below its lower rim point: the free pixels joined to the centre of gravity
// inside the wall and the chord across the mouth, at 10 a cm³.
double inside_below_lip(Vessel& vessel)
{
    vessel.kernel::RigidBody::build_image();
    const kernel::IndexedImage& image = *vessel.image;
    const std::optional<RimPoints> rim = vessel.give_rim_points();
    if (!rim)
        return 0.0;
    const kernel::Point2D origin = vessel.bounds.give_min();
    const int lip_row = std::min(rim->first.y, rim->second.y) - origin.y;
    auto open = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && mask::is_fillable(image.get_pixel(x, y)) &&
               vessel.contains_point({x + origin.x, y + origin.y});
    };
    const kernel::Point2D cog = vessel.give_cog() - origin;
    std::vector<bool> seen(static_cast<std::size_t>(image.width() * image.height()), false);
    std::deque<kernel::Point2D> todo;
    if (open(cog.x, cog.y)) {
        todo.push_back(cog);
        seen[static_cast<std::size_t>(cog.y * image.width() + cog.x)] = true;
    }
    int below = 0;
    while (!todo.empty()) {
        const kernel::Point2D p = todo.front();
        todo.pop_front();
        below += p.y < lip_row;
        for (const kernel::Point2D q : {kernel::Point2D{p.x - 1, p.y}, kernel::Point2D{p.x + 1, p.y},
                                        kernel::Point2D{p.x, p.y - 1}, kernel::Point2D{p.x, p.y + 1}}) {
            if (!open(q.x, q.y) || seen[static_cast<std::size_t>(q.y * image.width() + q.x)])
                continue;
            seen[static_cast<std::size_t>(q.y * image.width() + q.x)] = true;
            todo.push_back(q);
        }
    }
    return below / vessel.give_pixels_per_volume();
}

double held(const Vessel& vessel)
{
    const Incomp* contents = vessel.incomp_contents();
    return contents ? contents->give_stuff()->volume : 0.0;
}

}  // namespace

class IncompPouring : public ApparatusLab {
protected:
    // A fresh scene with the prototype clamped high above the bench at the
    // angle (degrees).
    Vessel& clamped(const char* name, int degrees)
    {
        session = std::make_unique<qvlab::SceneSession>();
        Vessel& vessel = place(name, 500, 500, degrees * 16);
        vessel.clamp(kernel::silent_clamp);
        session->tick(50);
        session->tick(50);
        return vessel;
    }

    bool sounds_for(const Vessel& vessel) const
    {
        const auto queued = session->scene().give_sound_player()->requests();
        return std::any_of(queued.begin(), queued.end(), [&](const auto& r) {
            return r.owner == &vessel && (r.sound == &kernel::snd_glug || r.sound == &kernel::snd_stream);
        });
    }
};

TEST_F(IncompPouring, EveryGlassAtEveryAngleKeepsWhatLiesBelowItsLipAndNoMore)
{
    for (const char* name : {"beaker_100", "beaker_250", "conical_flask", "round_flask", "test_tube", "boiling_tube",
                             "measuring_cylinder"}) {
        for (const int degrees : {0, 30, -30, 60, -60, 90, -90, 120, -120, 180}) {
            const double inside = inside_below_lip(clamped(name, degrees));
            for (const double share : {0.5, 0.9, 1.0, 1.1}) {
                Vessel& vessel = clamped(name, degrees);
                const double capacity = vessel.capacity;
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(degrees) + " degrees, filled to " +
                             std::to_string(share));
                session->fill(vessel, water(share * capacity));
                for (int tick = 0; tick < 150; ++tick) {
                    session->tick(50);
                    if (const Incomp* contents = vessel.incomp_contents()) {
                        for (const kernel::Stream_Transfer_Incomp* transfer : contents->stl)
                            ASSERT_FALSE(transfer && transfer->destination == &vessel) << "at tick " << tick;
                    }
                }
                EXPECT_NEAR(held(vessel), std::min(share * capacity, inside), 0.03 * capacity);
                EXPECT_FALSE(sounds_for(vessel)) << "a pour still heard";
            }
        }
    }
}

}  // namespace apparatus::test

namespace apparatus::test {

namespace {

// mol of each element in the liquids and solids of the two vessels.
std::map<std::string, double> elements_in(const Vessel& a, const Vessel& b)
{
    std::map<std::string, double> total;
    for (const Vessel* vessel : {&a, &b})
        if (const Incomp* contents = vessel->incomp_contents())
            for (const auto& [element, mol] : tally(*contents->give_stuff()).moles)
                total[element] += mol;
    return total;
}

}  // namespace

class PourBetweenBeakers : public ApparatusLab {
protected:
    // A beaker of copper sulphate over zinc powder on the bench, and above it
    // a small beaker of salt solution over zinc powder, clamped turned 150
    // degrees (or upright, pouring nothing). The elements before and after
    // three seconds and a half.
    std::pair<std::map<std::string, double>, std::map<std::string, double>> pour(double cm3, bool turned)
    {
        session = std::make_unique<qvlab::SceneSession>();
        Vessel& receiver = place("beaker_250", 600, 120);
        for (int i = 0; i < 10; ++i)
            session->tick(50);
        session->fill(receiver, mixture("SChem\n=Temp 25\n=Spec H2O[l] 50\n=Spec Cu++[aq] 0.1\n=Spec SO4--[aq] 0.1\n"
                                        "=Spec Zn[s] 0.3 0.1\nEChem\n"));
        Vessel& source = place("beaker_100", 670, 330, turned ? 2400 : 0);
        source.clamp(kernel::silent_clamp);
        session->fill(source, mixture("SChem\n=Temp 25\n=Spec H2O[l] " + std::to_string(cm3) +
                                      "\n=Spec Na+[aq] 0.1\n=Spec Cl-[aq] 0.1\n=Spec Zn[s] 0.5 0.1\nEChem\n"));
        const std::map<std::string, double> before = elements_in(receiver, source);
        for (int i = 0; i < 70; ++i)
            session->tick(50);
        EXPECT_EQ(held(source) == 0.0, turned);
        return {before, elements_in(receiver, source)};
    }
};

TEST_F(PourBetweenBeakers, EveryElementArrivesAndTheWaterLosesOnlyWhatItWouldHaveEvaporated)
{
    for (const double cm3 : {10.0, 20.0, 50.0, 80.0}) {
        SCOPED_TRACE(cm3);
        auto [before, after] = pour(cm3, true);
        for (const char* element : {"Na", "Cl", "Cu", "S", "Zn"})
            EXPECT_NEAR(after[element], before[element], 1e-9 * before[element]) << element;
        auto [still_before, still_after] = pour(cm3, false);
        const double evaporated = still_before["O"] - still_after["O"];
        EXPECT_GE(evaporated, 0.0);
        EXPECT_LE(before["O"] - after["O"], evaporated) << "poured " << before["O"] - after["O"];
        EXPECT_GE(before["O"] - after["O"], 0.0);
    }
}

}  // namespace apparatus::test

namespace apparatus::test {

class PourPowder : public ApparatusLab {
protected:
    // A 250 cm3 beaker on the bench holding `below` (nothing when empty), and
    // above it a powder jar holding `jar`, clamped at `angle`; then five
    // seconds of ticks.
    void pour(const std::string& jar, const std::string& below, int angle = 2400)
    {
        session = std::make_unique<qvlab::SceneSession>();
        beaker = &place("beaker_250", 600, 120);
        for (int i = 0; i < 10; ++i)
            session->tick(50);
        if (!below.empty())
            session->fill(*beaker, mixture("SChem\n=Temp 25\n" + below + "EChem\n"));
        source = &place("powder_jar", 670, 330, angle);
        source->clamp(kernel::silent_clamp);
        session->fill(*source, mixture("SChem\n=Temp 25\n" + jar + "EChem\n"));
        before = elements_in(*beaker, *source);
        for (int i = 0; i < 100; ++i)
            session->tick(50);
    }

    static double element(const Vessel& vessel, const std::string& name)
    {
        const Incomp* contents = vessel.incomp_contents();
        return contents ? tally(*contents->give_stuff()).moles[name] : 0.0;
    }

    Vessel* beaker = nullptr;
    Vessel* source = nullptr;
    std::map<std::string, double> before;
};

// The toolbox's metal and carbon powders pour out of a tilted jar as its salt
// does, every gram arriving in the beaker below; coarse grains do not pour.
TEST_F(PourPowder, ATiltedJarPoursItsPowderWholeIntoTheBeakerBelow)
{
    struct Case {
        const char* jar;
        const char* element;
        bool pours;
    };
    for (const Case& c : {Case{"=Spec Mg[s] 10 0.0001\n", "Mg", true}, Case{"=Spec Zn[s] 10 0.0001\n", "Zn", true},
                          Case{"=Spec Fe[s] 10 0.0001\n", "Fe", true}, Case{"=Spec Cu[s] 10 0.0001\n", "Cu", true},
                          Case{"=Spec Al[s] 10 0.0001\n", "Al", true}, Case{"=Spec Sn[s] 10 0.0001\n", "Sn", true},
                          Case{"=Spec C[s] 10 0.0001\n", "C", true}, Case{"=Spec NaCl[su] 10 0.0001\n", "Na", true},
                          Case{"=Spec Zn[s] 10 0.001\n", "Zn", false}}) {
        SCOPED_TRACE(c.jar);
        pour(c.jar, "");
        const double all = before[c.element];
        ASSERT_GT(all, 0.0);
        EXPECT_NEAR(element(*beaker, c.element) + element(*source, c.element), all, 1e-9 * all);
        EXPECT_NEAR(element(*beaker, c.element), c.pours ? all : 0.0, 1e-9 * all);
        EXPECT_EQ(source->incomp_contents() == nullptr, c.pours);
    }
    pour("=Spec Mg[s] 10 0.0001\n", "", 0);
    EXPECT_EQ(element(*beaker, "Mg"), 0.0);
}

// The magnesium powder poured into hydrochloric acid reaches the acid and
// reacts with it: magnesium ions form and no magnesium is lost on the way.
TEST_F(PourPowder, MagnesiumPowderPouredIntoAcidReacts)
{
    pour("=Spec Mg[s] 1 0.0001\n", "=Spec H2O[l] 50\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\n");
    const double magnesium = before["Mg"];
    EXPECT_EQ(source->incomp_contents(), nullptr);
    EXPECT_NEAR(element(*beaker, "Mg"), magnesium, 1e-9 * magnesium);
    const Incomp* acid = beaker->incomp_contents();
    ASSERT_NE(acid, nullptr);
    EXPECT_GT(acid->give_stuff()->mass_of(chemistry::find_spec("Mg++[aq]", false)), 0.0);
}

// Under a liquid a powder lies on the bottom: pouring the liquid off leaves
// it in the vessel.
TEST_F(PourPowder, APowderUnderALiquidStaysWhenTheLiquidIsPouredOff)
{
    pour("=Spec H2O[l] 40\n=Spec Na+[aq] 0.1\n=Spec Cl-[aq] 0.1\n=Spec Zn[s] 2 0.0001\n", "");
    EXPECT_NEAR(element(*beaker, "Na"), before["Na"], 1e-9 * before["Na"]);
    EXPECT_EQ(element(*beaker, "Zn"), 0.0);
    EXPECT_NEAR(element(*source, "Zn"), before["Zn"], 1e-9 * before["Zn"]);
}

}  // namespace apparatus::test
