// The laboratory's glassware: each picture holds its capacity below the rim,
// filling starts at the bottom, and the glass closes the interior; the
// condenser's tube alone is open at its foot, where its condensate drips.

#include <deque>
#include <set>
#include <utility>

#include "apparatus/vessels/neck_vessel.h"
#include "apparatus_fixture.h"
#include "support/fatal_message.h"

namespace apparatus::test {

namespace {

bool fillable(std::uint8_t p)
{
    return p >= 234 && p <= 237;
}

const char* const glassware[] = {"beaker_100",   "beaker_250",         "conical_flask",  "round_flask",
                                 "test_tube",    "boiling_tube",       "reagent_bottle", "powder_jar",
                                 "measuring_cylinder"};

}  // namespace

class VesselPrototypes : public ApparatusLab {};

TEST_F(VesselPrototypes, EachHoldsItsCapacityBelowTheRimInsideClosedGlass)
{
    for (const char* name : glassware) {
        SCOPED_TRACE(name);
        Vessel& vessel = place(name, 400, 120);
        vessel.build_image();
        ASSERT_TRUE(vessel.image);
        fill(vessel, *water(1));
        const kernel::IndexedImage& image = *vessel.image;
        const kernel::Point2D start = vessel.incomp_contents()->starting_fill_point();
        ASSERT_GE(start.y, 0);
        ASSERT_TRUE(fillable(image.get_pixel(start.x, start.y)));
        const std::optional<RimPoints> rim = vessel.give_rim_points();
        ASSERT_TRUE(rim);
        const int rim_row = std::min(rim->first.y, rim->second.y) - vessel.bounds.min_y;

        // The free interior reachable from the start, below the chord across
        // the rim.
        std::set<std::pair<int, int>> seen{{start.x, start.y}};
        std::deque<std::pair<int, int>> open{{start.x, start.y}};
        int lowest = start.y;
        while (!open.empty()) {
            const auto [x, y] = open.front();
            open.pop_front();
            lowest = std::min(lowest, y);
            EXPECT_TRUE(vessel.contains_point({x + vessel.bounds.min_x, y + vessel.bounds.min_y})) << x << "," << y;
            for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                if (nx < 0 || ny < 0 || nx >= image.width() || ny >= rim_row || seen.contains({nx, ny}))
                    continue;
                if (fillable(image.get_pixel(nx, ny))) {
                    seen.insert({nx, ny});
                    open.push_back({nx, ny});
                }
            }
        }
        EXPECT_EQ(start.y, lowest) << "the filling starts at the bottom";
        const double pixels = static_cast<double>(seen.size());
        EXPECT_NEAR(pixels, 10.0 * vessel.capacity, 0.05 * 10.0 * vessel.capacity);
    }
}

TEST_F(VesselPrototypes, TheCondenserTubeRunsOpenFromItsNeckToTheDripAtItsFoot)
{
    Vessel& vessel = place("condenser", 400, 120);
    auto* condenser = dynamic_cast<Condenser*>(&vessel);
    ASSERT_NE(condenser, nullptr);
    EXPECT_TRUE(vessel.flags & kernel::body_condenser);
    vessel.build_image();
    ASSERT_TRUE(vessel.image);
    const kernel::IndexedImage& image = *vessel.image;
    const std::optional<RimPoints> rim = vessel.give_rim_points();
    ASSERT_TRUE(rim);
    const kernel::Point2D neck = condenser->give_neck();
    EXPECT_GT(neck.x, rim->first.x);
    EXPECT_LT(neck.x, rim->second.x);
    const kernel::Point2D drip = vessel.bottom_opening_point;
    EXPECT_GT(drip.x, rim->first.x);
    EXPECT_LT(drip.x, rim->second.x);

    // Below the drip the tube is open; above it, up to the chord across the
    // top, its bore holds the capacity.
    const int foot_row = drip.y - vessel.bounds.min_y;
    const int drip_column = drip.x - vessel.bounds.min_x;
    ASSERT_GT(foot_row, 0);
    EXPECT_TRUE(fillable(image.get_pixel(drip_column, foot_row)));
    EXPECT_TRUE(fillable(image.get_pixel(drip_column, foot_row - 1))) << "the tube is open at its foot";
    const kernel::Point2D fill = condenser->give_fill_point();
    const int rim_row = std::min(rim->first.y, rim->second.y) - vessel.bounds.min_y;
    const std::pair<int, int> first{fill.x - vessel.bounds.min_x, fill.y - vessel.bounds.min_y};
    ASSERT_TRUE(fillable(image.get_pixel(first.first, first.second)));
    std::set<std::pair<int, int>> seen{first};
    std::deque<std::pair<int, int>> open{first};
    int lowest = first.second;
    while (!open.empty()) {
        const auto [x, y] = open.front();
        open.pop_front();
        lowest = std::min(lowest, y);
        for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
            if (nx < 0 || ny <= foot_row || nx >= image.width() || ny >= rim_row || seen.contains({nx, ny}))
                continue;
            if (fillable(image.get_pixel(nx, ny))) {
                seen.insert({nx, ny});
                open.push_back({nx, ny});
            }
        }
    }
    EXPECT_EQ(lowest, foot_row + 1) << "the bore runs down to the drip";
    EXPECT_NEAR(static_cast<double>(seen.size()), 10.0 * vessel.capacity, 0.05 * 10.0 * vessel.capacity);
}

TEST_F(VesselPrototypes, ACloneTakesTheSettingsButNotTheState)
{
    Vessel& first = place("beaker_250");
    fill(first, *water(50));
    first.fill_marks = 1;
    Vessel& second = place("beaker_250", 600);
    EXPECT_EQ(second.opening_count, 2);
    EXPECT_EQ(second.capacity, 250.0);
    EXPECT_EQ(second.heat_loss_coefficient(), first.heat_loss_coefficient());
    EXPECT_EQ(second.heat_capacity(), second.own_heat_capacity());
    EXPECT_EQ(second.incomp_contents(), nullptr);
    EXPECT_EQ(second.fill_marks, 0);
    EXPECT_TRUE(second.flags & kernel::body_container);
    EXPECT_TRUE(second.flags & kernel::body_shows_contents);
}

TEST_F(VesselPrototypes, BadVesselStatementsStopTheLaboratoryDefinition)
{
    const std::string head =
        "Nprt 1\nNPcv 4\n=Pnl 0 0 0 0\n=Pnl 9 0 9 0\n=Pnl 9 9 9 9\n=Pnl 0 9 0 9\n=Pat NULL\n=Col black\n"
        "=Mass 10\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog 5 5\n=Slider 0\n=HCL 0.01\n=Cap 10\n";
    std::string marks = "=Backscale 41\n";
    for (int i = 0; i < 41; ++i)
        marks += "=Bsc 248 0 1 2 1\n";
    const struct {
        const char* label;
        std::string text;
        const char* message;
    } cases[] = {
        {"41 marks", head + marks, "Too many back-scale marks"},
        {"six openings", head + "=Backscale 0\nNOpn 6\n", "Too many openings"},
        {"edge beyond the outline", head + "=Backscale 0\nNOpn 1\n=Opn 0 360 0 4 0 0\n",
         "Opening rim point outside the outline"},
        {"part beyond the outline", head + "=Backscale 0\nNOpn 1\n=Opn 0 360 1 0 0 0\n",
         "Opening rim point outside the outline"},
    };
    for (const auto& c : cases) {
        const std::string message = test_support::fatal_message([&] {
            chemistry::DataFile in(chemistry::DataSource::in_memory("v", c.text + "EFile\n"),
                                   chemistry::DataFile::Mode::strict);
            Vessel vessel(in);
        });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.label << ": " << message;
    }
}

}  // namespace apparatus::test
