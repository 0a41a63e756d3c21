// Labelled bottles and jars, and the vessels with a neck for a plug.

#include <algorithm>

#include "apparatus/contents/routes.h"
#include "apparatus/vessels/labelled_vessel.h"
#include "apparatus/vessels/neck_vessel.h"
#include "apparatus_fixture.h"
#include "kernel/scene/label.h"
#include "kernel/scene/variable_things.h"
#include "platform/archive.h"

namespace apparatus::test {

namespace {

// A plug that records how the vessel under it behaves: the counters tell which calls blow_out_plug
// made, and can_move chooses whether the plug gives way. It refers to the vessel rather than
// owning it, so a test that leaves the vessel pointing at a plug has to clear neck_plug before the
// plug goes out of scope.
struct TestPlug : NeckPlug {
    explicit TestPlug(Vessel& neck, bool can_move) : neck(neck), can_move(can_move) {}
    int stub_for(const Contents&) const override { return -1; }
    void route(Contents&, int, double) override {}
    int outlet_stub() const override { return -1; }
    // Clearing the vessel's pointer is how a plug shows that it has gone. With can_move false the
    // pointer stays, and the vessel turns to remove_first_stub_connection instead.
    void blow_out() override
    {
        ++blown;
        if (can_move)
            neck.neck_plug = nullptr;
    }
    bool remove_first_stub_connection() override
    {
        ++removed;
        return false;
    }
    const kernel::RigidBody* plug_body() const override { return body; }
    void clear_plug() override {}

    Vessel& neck;
    bool can_move;
    // Null until a test sets it; collides_with makes its exception for the body given here.
    const kernel::RigidBody* body = nullptr;
    int blown = 0;
    int removed = 0;
};

// A condenser 40 × 90 with its neck at the top and its opening at the bottom.
std::unique_ptr<Condenser> read_condenser()
{
    const std::string block =
        "Nprt 1\nNPcv 4\n=Pnl 0 0 0 0\n=Pnl 40 0 40 0\n=Pnl 40 90 40 90\n=Pnl 0 90 0 90\n=Pat NULL\n=Col black\n"
        "=Mass 10\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog 20 45\n=Slider 0\n=HCL 0.01\n=Cap 10\n=Backscale 0\n"
        "NOpn 0\n=Neck 20 90\n=BottomOpening 0 0 20 0\nEFile\n";
    // The block is read from memory in strict mode, so the condenser needs no file among the
    // laboratory's data.
    chemistry::DataFile in(chemistry::DataSource::in_memory("condenser", block), chemistry::DataFile::Mode::strict);
    return std::make_unique<Condenser>(in);
}

}  // namespace

class LabelledVessels : public ApparatusLab {
protected:
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this helper
    // has to return a reference.
    LabelledVessel& bottle(int x = 400)
    {
        auto* b = dynamic_cast<LabelledVessel*>(&place("reagent_bottle", x));
        EXPECT_NE(b, nullptr);
        return *b;
    }

    // A fatal assertion in a helper ends only the helper, so after a refused label the test itself
    // still runs on.
    void label(LabelledVessel& b, const char* upper, const char* lower)
    {
        ASSERT_TRUE(session->label(b, upper, lower));
    }

    bool shown(const kernel::Label* l)
    {
        // The search compares addresses: it asks for this very label, not for one with the same
        // text.
        const auto& list = session->scene().foreground_objects();
        return std::find(list.begin(), list.end(), l) != list.end();
    }
};

// The upper line names the bottle when it can: "HCl" over "0.10M" gives "HCl". "/conc." over "
// H_2SO_4" yields no name, so the bottle answers with its own again.
TEST_F(LabelledVessels, AreNamedByTheirLabelOrElseByThemselves)
{
    LabelledVessel& b = bottle();
    EXPECT_TRUE(b.is_labelled());
    EXPECT_TRUE(b.flags & kernel::body_labelled_vessel);
    EXPECT_EQ(b.give_display_name(), "reagent bottle");
    label(b, "HCl", "0.10M");
    EXPECT_EQ(b.give_display_name(), "HCl");
    label(b, "/conc.", " H_2SO_4");
    EXPECT_EQ(b.give_display_name(), "reagent bottle");
    // The place is in the bottle's own coordinates. The turning test maps it to the bench, and the
    // archive test looks for these two numbers in the saved bytes.
    EXPECT_EQ(b.give_label_pos(), (kernel::Point2D{20, 18}));
}

TEST_F(LabelledVessels, TheLabelLeavesTheBenchWithTheBottleAndComesBack)
{
    LabelledVessel& b = bottle();
    label(b, "HCl", "0.10M");
    const kernel::Label* l = b.give_label();
    // Without this precondition the label's absence after lifting would prove nothing.
    ASSERT_TRUE(b.flags & kernel::body_placed);
    EXPECT_TRUE(shown(l));
    b.set_placed(false);
    EXPECT_FALSE(shown(l));
    // The same pointer is looked for again, so the label has to survive the lift and not be
    // replaced by a new one.
    b.set_placed(true);
    EXPECT_TRUE(shown(l));
}

TEST_F(LabelledVessels, TheLabelTurnsWithTheBottleAndSitsOnItsFront)
{
    LabelledVessel& b = bottle();
    label(b, "HCl", "0.10M");
    const kernel::Label& l = *b.give_label();
    // The expected centre comes from sending the label's place through the bottle's transform. The
    // label's left edge then lies half its width, in whole units, to the left of that point.
    const kernel::Point2D front = b.give_transform().apply(b.give_label_pos());
    EXPECT_EQ(l.give_rect().min_x, front.x - l.give_width() / 2);
    // Angles count in sixteenths of a degree: 16 * 30 = 480 is 30 degrees, which the label takes
    // over. At 16 * 2 = 32, two degrees, the label stays level at 0.
    b.set_position(400, 120, 16 * 30);
    EXPECT_EQ(l.give_angle(), 16 * 30);
    b.set_position(400, 120, 16 * 2);
    EXPECT_EQ(l.give_angle(), 0);
}

TEST_F(LabelledVessels, AReloadedBottleStillKnowsWhatItHolds)
{
    label(bottle(400), "HCl", "0.10M");
    label(bottle(480), "Thymol", "/blue");
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    // Bodies are numbered from 1 in the order they were placed. They are fetched anew after the
    // load, since references from before it belong to the old scene.
    const auto* first = dynamic_cast<LabelledVessel*>(session->body(1));
    const auto* second = dynamic_cast<LabelledVessel*>(session->body(2));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->give_display_name(), "HCl");
    // A lower line that begins with a slash continues the name: "Thymol" and "/blue" make "Thymol
    // blue".
    EXPECT_EQ(second->give_display_name(), "Thymol blue");
    ASSERT_NE(first->give_label(), nullptr);
    // The label's pointer to its owner has to lead to the reloaded bottle, not to the one that was
    // saved.
    EXPECT_EQ(first->give_label()->give_owner(), first);
    EXPECT_TRUE(shown(first->give_label()));
}

TEST_F(LabelledVessels, ALabelTextOverThirtyTwoCharactersIsADamagedDocument)
{
    label(bottle(400), "HCl", "0.10M");
    platform::ArchiveWriter out;
    session->store(out);
    const std::vector<std::byte> saved = out.bytes();
    // The label's place (20, 18) in the compact form, no label mixture, then
    // the label text's length; the label itself, written before, holds the
    // same place followed by its two angles.
    const std::vector<std::byte> mark = {std::byte{40}, std::byte{0}, std::byte{36}, std::byte{0},
                                         std::byte{0},  std::byte{0}, std::byte{0},  std::byte{0},
                                         std::byte{0},  std::byte{0}, std::byte{0},  std::byte{0}};
    // The last match is wanted, because the label's own record comes earlier and starts with the
    // same place.
    const auto at = std::find_end(saved.begin(), saved.end(), mark.begin(), mark.end());
    ASSERT_NE(at, saved.end());
    // Four bytes of place and four for the absent mixture come before the length, hence 8.
    const std::size_t length_at = static_cast<std::size_t>(at - saved.begin()) + 8;
    for (const std::size_t length : {std::size_t{32}, std::size_t{33}}) {
        // Each pass patches its own copy, so the second length does not land on top of the first.
        std::vector<std::byte> bytes = saved;
        bytes[length_at] = static_cast<std::byte>(length);
        // As many letters as the length claims go in right behind its four bytes, which keeps the
        // rest of the document in step. Since 32 loads, the refusal of 33 comes from the limit and
        // not from a shifted stream.
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(length_at) + 4, length, std::byte{'a'});
        if (length == 32)
            EXPECT_NO_THROW(session->load(bytes));
        else
            EXPECT_THROW(session->load(bytes), platform::ArchiveError);
    }
}

class NeckVessels : public ApparatusLab {};

TEST_F(NeckVessels, TheNeckFollowsTheVessel)
{
    auto* tube = dynamic_cast<NeckVessel*>(&place("test_tube", 400, 120));
    ASSERT_NE(tube, nullptr);
    EXPECT_TRUE(tube->flags & kernel::body_neck_vessel);
    EXPECT_EQ(tube->give_neck_local(), (kernel::Point2D{8, 27}));
    tube->set_position(300, 200, 0);
    // The neck is the vessel's position plus the turned local point. Unturned, (300 + 8, 200 + 27)
    // is (308, 227); a quarter turn takes (8, 27) to (-27, 8), which gives (273, 208).
    EXPECT_EQ(tube->give_neck(), (kernel::Point2D{308, 227}));
    tube->set_position(300, 200, 16 * 90);
    EXPECT_EQ(tube->give_neck(), (kernel::Point2D{273, 208}));
}

TEST_F(NeckVessels, APlugMayOverlapItsNeckAndBlowsOutUnlessItCannotMove)
{
    auto* flask = dynamic_cast<NeckVessel*>(&place("conical_flask", 400, 120));
    ASSERT_NE(flask, nullptr);
    const Vessel& other = place("beaker_100", 600);
    TestPlug plug(*flask, true);
    // The plug names the beaker as its body, so the flask makes an exception for it. The flask
    // asked about itself, which is not that body, still answers yes.
    plug.body = &other;
    flask->neck_plug = &plug;
    EXPECT_FALSE(flask->collides_with(other));
    EXPECT_TRUE(flask->collides_with(*flask));

    // The vessel asks the plug to blow out first. This one clears neck_plug, so no stub connection
    // has to give way.
    flask->blow_out_plug();
    EXPECT_EQ(plug.blown, 1);
    EXPECT_EQ(flask->neck_plug, nullptr);
    EXPECT_EQ(plug.removed, 0);

    TestPlug stuck(*flask, false);
    flask->neck_plug = &stuck;
    // The pointer is still set after blow_out, so the vessel goes on to remove a stub connection,
    // and the plug stays in its neck.
    flask->blow_out_plug();
    EXPECT_EQ(stuck.blown, 1);
    EXPECT_EQ(stuck.removed, 1);
    EXPECT_EQ(flask->neck_plug, &stuck);
    // The flask belongs to the session and outlives this local plug, so its pointer must not be
    // left behind.
    flask->neck_plug = nullptr;
}

TEST_F(NeckVessels, ACondensersFillPointFollowsItAndItLeavesTheScenesSlot)
{
    const std::unique_ptr<Condenser> prototype = read_condenser();
    EXPECT_TRUE(prototype->flags & kernel::body_condenser);
    auto made = prototype->clone(&session->scene());
    auto& condenser = dynamic_cast<Condenser&>(*made);
    EXPECT_TRUE(condenser.flags & kernel::body_rotatable);
    condenser.set_position(100, 50, 0);
    // The fill point is (21, 45) in the condenser's own coordinates: (100 + 21, 50 + 45) is (121,
    // 95). A quarter turn makes it (-45, 21), which gives (55, 71).
    EXPECT_EQ(condenser.give_fill_point(), (kernel::Point2D{121, 95}));
    condenser.set_position(100, 50, 16 * 90);
    EXPECT_EQ(condenser.give_fill_point(), (kernel::Point2D{55, 71}));

    // The scene keeps a plain pointer here, so the condenser has to clear it while it is being
    // destroyed.
    session->scene().condenser = &condenser;
    made.reset();
    EXPECT_EQ(session->scene().condenser, nullptr);
}

TEST_F(NeckVessels, ACondensersPlugIsNeverBlownOut)
{
    const std::unique_ptr<Condenser> made = read_condenser();
    Condenser& condenser = *made;
    TestPlug plug(condenser, true);
    condenser.neck_plug = &plug;
    // The plug could move, yet the condenser goes straight to the stub connection without calling
    // blow_out.
    condenser.blow_out_plug();
    EXPECT_EQ(plug.blown, 0);
    EXPECT_EQ(plug.removed, 1);
    // The plug is destroyed before the condenser, which was declared earlier, so the pointer is
    // cleared first.
    condenser.neck_plug = nullptr;
}

}  // namespace apparatus::test
