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
