// A filled beaker through a saved scene, and the damaged documents refused.

#include <cmath>
#include <functional>
#include <limits>

#include "apparatus_fixture.h"
#include "kernel/image/palette_manager.h"
#include "platform/archive.h"

namespace apparatus::test {

// Saves a filled beaker into bytes and loads them back into the same session, which either
// rebuilds the scene or throws and leaves the old one standing. The constructor prepares the
// beaker; saved and reloaded are the two halves of the round trip.
class VesselArchive : public ApparatusLab {
protected:
    VesselArchive()
    {
        beaker = &place("beaker_250");
        fill(*beaker, *water(80, 40));
        // One tick runs after the filling, so the tests start from a beaker the scene has already
        // worked on.
        session->tick(50);
    }
    std::vector<std::byte> saved() const
    {
        platform::ArchiveWriter out;
        session->store(out);
        return out.bytes();
    }
    Vessel& reloaded(const std::vector<std::byte>& bytes)
    {
        // A successful load puts new bodies in place of the old. What a test wants to compare has
        // to be copied out beforehand, and the returned reference is good only until the next
        // load.
        session->load(bytes);
        auto* vessel = dynamic_cast<Vessel*>(session->body(1));
        EXPECT_NE(vessel, nullptr);
        return *vessel;
    }

    // Set by the constructor and owned by the session. After a load or a new session it serves at
    // most as an address to compare with.
    Vessel* beaker = nullptr;
};

TEST_F(VesselArchive, AFilledBeakerComesBackAsItWasSavedButReadyToExplodeAgain)
{
    const chemistry::Colour red(200, 20, 20);
    const chemistry::Colour blue(20, 20, 200);
    beaker->set_palette_colour(1, red);
    beaker->set_palette_colour(2, blue);
    // Set here so that the 0 found after loading shows the mark is dropped on the way and not
    // merely unset.
    beaker->exploded = 1;
    Incomp& liquid = *beaker->incomp_contents();
    // Kind 8 with a strength of 3 gives three bubbles, the number the loop below fills in.
    liquid.set_fizztype(8, true, 3);
    liquid.bubbles_alive = 1;
    liquid.bubbling_countdown = 7;
    // No two coordinates of one bubble are equal, so exchanged fields would show. Bubble 2 has x =
    // 10 + 2 = 12 and a previous y of 19 + 2 = 21, the two values looked up after the load.
    for (int i = 0; i < 3; ++i)
        liquid.bubbles[static_cast<std::size_t>(i)] = {10 + i, 20 + i, 9 + i, 19 + i, 8};
    const double capacity = beaker->heat_capacity();
    const double heat = beaker->heat_content();
    // Copied by value, since the beaker's own array belongs to the scene that the load replaces.
    const std::array<Opening, max_openings> openings = beaker->openings;
    // The display is written to directly, with values the mixture did not report, so finding them
    // again shows that they were saved and not worked out afresh.
    chemistry::VesselDisplay& shown = beaker->display();
    shown.clear_volume = 120.5;
    shown.cloudy_volume = 310.0;
    shown.settling_speed = 0.02;
    shown.sediment_volume = 40;
    shown.particle_class = 2;
    shown.solids_float = true;
    shown.too_thick = true;

    Vessel& back = reloaded(saved());
    EXPECT_NE(&back, beaker);
    EXPECT_EQ(back.opening_count, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back.openings[i].angle_from, openings[i].angle_from);
        EXPECT_EQ(back.openings[i].angle_to, openings[i].angle_to);
        EXPECT_EQ(back.openings[i].edge1, openings[i].edge1);
    }
    EXPECT_DOUBLE_EQ(back.heat_capacity(), capacity);
    EXPECT_DOUBLE_EQ(back.heat_content(), heat);
    EXPECT_EQ(back.colours[1], red);
    EXPECT_EQ(back.colours[2], blue);
    // The colours hold palette entries of their own again.
    ASSERT_NE(back.palette_slots[1], 0);
    // The entry packs red, green and blue into one number: 200 * 65536 + 20 * 256 + 20 = 13112340.
    EXPECT_EQ(kernel::palette_manager.rgb_of(back.palette_slots[1]), 200u << 16 | 20u << 8 | 20u);
    EXPECT_EQ(back.exploded, 0);
    // The drawing finds what the mixture last reported before it reports again.
    EXPECT_DOUBLE_EQ(back.display().clear_volume, 120.5);
    EXPECT_DOUBLE_EQ(back.display().cloudy_volume, 310.0);
    EXPECT_DOUBLE_EQ(back.display().settling_speed, 0.02);
    EXPECT_EQ(back.display().sediment_volume, 40);
    EXPECT_EQ(back.display().particle_class, 2);
    EXPECT_TRUE(back.display().solids_float);
    EXPECT_TRUE(back.display().too_thick);
    const Incomp* incomp = back.incomp_contents();
    ASSERT_NE(incomp, nullptr);
    // Both back pointers have to be tied to the new objects: the liquid to its vessel, and the
    // mixture to its liquid.
    EXPECT_EQ(incomp->owner, &back);
    EXPECT_EQ(incomp->give_stuff()->owner, incomp);
    EXPECT_EQ(incomp->bubble_count, 3);
    EXPECT_EQ(incomp->fizz_kinds, 8);
    EXPECT_EQ(incomp->bubbles_alive, 1);
    EXPECT_EQ(incomp->bubbling_countdown, 7);
    // The step that moves the bubbles came back with the scheduler's queue.
    EXPECT_NE(incomp->bubbling_action, nullptr);
    EXPECT_EQ(incomp->bubbles[2].x, 12);
    EXPECT_EQ(incomp->bubbles[2].prev_y, 21);
    // The scene has to know the reloaded mixture too, and finds it at index 0.
    EXPECT_EQ(session->scene().stuff_index(incomp->give_stuff(), false), 0);
    EXPECT_TRUE(back.flags & kernel::body_has_contents);
}

// An outflow left standing in the liquid when it is saved.
void outflow(Vessel& vessel, std::int32_t kind, double amount)
{
    // Only the kind and the amount change; the vessel at the other end is left as it was.
    vessel.incomp_contents()->out.kind = kind;
    vessel.incomp_contents()->out.amount = amount;
}

// An outflow left standing towards a vessel, here the liquid's own.
void outflow_into(Vessel& vessel, std::int32_t kind)
{
    // The amount is an ordinary one, so that the link itself is what the load has to object to.
    outflow(vessel, kind, 5.0);
    vessel.incomp_contents()->out.vessel = &vessel;
}

TEST_F(VesselArchive, DamagedVesselsAndContentsAreRefusedAndTheSceneKept)
{
    // NaN fails every ordered comparison, so a check of the form "x < 0" alone would let it
    // through. Adding it to a heat or a capacity makes the sum NaN as well.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each entry spoils one thing in an otherwise ordinary vessel. Many lie just past a limit: 51
    // bubbles, a link kind of 9 where 8 is the last, a grain class of 3 where 2 is. Taking away
    // the vessel's whole heat capacity leaves exactly 0.
    const struct {
        const char* label;
        std::function<void(Vessel&)> damage;
    } cases[] = {
        {"eleven inserted bodies", [](Vessel& v) { v.inserted_count = 11; }},
        {"eleven chunks", [](Vessel& v) { v.chunk_count = 11; }},
        {"a rim edge beyond the outline", [](Vessel& v) { v.openings[0].edge1 = 99; }},
        {"a rim part beyond the outline", [](Vessel& v) { v.openings[1].part2 = 1; }},
        {"51 bubbles", [](Vessel& v) { v.incomp_contents()->bubble_count = 51; }},
        {"a negative bubble count", [](Vessel& v) { v.incomp_contents()->bubble_count = -1; }},
        {"no heat capacity", [](Vessel& v) { v.add_heat_capacity(-v.heat_capacity()); }},
        {"heat capacity not a number", [nan](Vessel& v) { v.add_heat_capacity(nan); }},
        {"heat content not a number", [nan](Vessel& v) { v.add_heat(nan); }},
        {"a link kind beyond 8", [](Vessel& v) { v.incomp_contents()->out.kind = 9; }},
        {"an outflow into a tap", [](Vessel& v) { v.incomp_contents()->out.kind = link_tap; }},
        {"an outflow into a funnel", [](Vessel& v) { v.incomp_contents()->out.kind = link_thistle; }},
        {"an inflow from mid-air", [](Vessel& v) { v.incomp_contents()->in.kind = link_mid_air; }},
        {"an inflow from the room", [](Vessel& v) { v.incomp_contents()->in.kind = link_atmosphere; }},
        {"an inflow from a drain", [](Vessel& v) { v.incomp_contents()->in.kind = link_drain; }},
        // A link naming a vessel would keep it after the vessel went.
        {"an outflow into a vessel", [](Vessel& v) { outflow_into(v, link_vessel); }},
        {"an outflow to a gone partner", [](Vessel& v) { outflow_into(v, link_partner_gone); }},
        {"a grain class beyond 2", [](Vessel& v) { v.display().particle_class = 3; }},
        {"a negative cloud", [](Vessel& v) { v.display().cloudy_volume = -1.0; }},
        {"a settling speed not a number", [nan](Vessel& v) { v.display().settling_speed = nan; }},
        {"a negative sediment", [](Vessel& v) { v.display().sediment_volume = -5; }},
        {"an outflow of NaN cm3", [nan](Vessel& v) { outflow(v, link_atmosphere, nan); }},
        {"an outflow of 1e9 cm3", [](Vessel& v) { outflow(v, link_drain, 1.0e9); }},
        {"an outflow of -1e7 cm3", [](Vessel& v) { outflow(v, link_drain, -1.0e7); }},
        {"contents of NaN cm3", [nan](Vessel& v) { v.incomp_contents()->volume = nan; }},
        {"contents of -5 cm3", [](Vessel& v) { v.incomp_contents()->volume = -5.0; }},
        {"a pending growth of NaN", [nan](Vessel& v) { v.incomp_contents()->pending_growth = nan; }},
        {"a pending growth of 1e300", [](Vessel& v) { v.incomp_contents()->pending_growth = 1.0e300; }},
        {"a bubble at the edge of the integers",
         [](Vessel& v) {
             // The count has to take in bubble 0 for its position to matter. From the smallest
             // 32-bit integer, even a step of one to the left would overflow.
             v.incomp_contents()->bubble_count = 1;
             v.incomp_contents()->bubbles[0].x = std::numeric_limits<std::int32_t>::min();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh session for each case, because the damaged vessel stays alive in the one before.
        session = std::make_unique<qvlab::SceneSession>();
        Vessel& vessel = place("beaker_250");
        fill(vessel, *water(50));
        // The second body is the witness: after the refused load it must still be the same object
        // at the same number.
        Vessel& kept = place("beaker_100", 600);
        c.damage(vessel);
        // Saving writes the damaged values without complaint, so the refusal comes from the load.
        const std::vector<std::byte> bytes = saved();
        EXPECT_THROW(session->load(bytes), platform::ArchiveError);
        EXPECT_EQ(session->body(2), &kept);
    }
}

}  // namespace apparatus::test
