// The filter cone: the liquid leaks from its tip each tick by the height it
// stands, as a stream or a drop; the solid stays as the residue; a paper read
// from a document carries on filtering.

#include "apparatus/contents/incomp.h"
#include "apparatus/drops/drop.h"
#include "apparatus/vessels/filter_paper.h"
#include "apparatus_fixture.h"
#include "chemistry/species/species.h"
#include "platform/archive.h"
#include "support/fatal_message.h"

namespace apparatus::test {

// Holds a clamped filter paper, pours mixtures into it and follows the liquid left in the cone and
// the drop at its tip. Some tests call process() on the paper alone, to measure exactly one leak,
// and others run whole ticks to see the filtering through to its end. The leak is worked out anew
// as the level falls, so give_leak() is read just before the step it is compared with.
class FilterPaperTest : public ApparatusLab {
protected:
    FilterPaperTest()
    {
        paper = dynamic_cast<FilterPaper*>(session->place("filter_paper", 300, 400, 0));
        EXPECT_NE(paper, nullptr);
        paper->clamp(kernel::silent_clamp);
    }

    double liquid() const
    {
        // Only the liquid part counts, so a paper holding nothing but residue gives 0, as does one
        // with no contents.
        const Incomp* contents = paper->incomp_contents();
        return contents && contents->give_stuff() ? contents->give_stuff()->liquid_volume() : 0.0;
    }
    void pour(const std::string& block) { session->fill(*paper, mixture(block)); }
    // A drop is looked up by the part and edge it hangs from, here those of the bottom opening;
    // null means none hangs there.
    kernel::Drop* tip_drop() const { return paper->find_drop(paper->bottom_opening_part, paper->bottom_opening_edge); }

    FilterPaper* paper = nullptr;
};

TEST_F(FilterPaperTest, TheLiquidLeaksByItsHeightEachTickUntilItHasGone)
{
    pour("SChem\n=Spec H2O[l] 10\nEChem\n");
    session->tick(50);
    const double before = liquid();
    const double leak = paper->give_leak();
    // At least two pixels of column count.
    EXPECT_GE(leak, 2 * paper->leak_rate);
    paper->process();
    EXPECT_NEAR(liquid(), before - leak, 1e-6);
    // Fast enough to run as a stream: no drop hangs.
    EXPECT_EQ(tip_drop(), nullptr);
    // The limit of 2000 ticks makes a paper that stops leaking fail the check below instead of
    // looping for ever.
    for (int i = 0; i < 2000 && paper->incomp_contents(); ++i)
        session->tick(50);
    // A solution leaves nothing behind.
    EXPECT_EQ(paper->incomp_contents(), nullptr);
}

TEST_F(FilterPaperTest, ASuspensionLeavesItsSolidBehind)
{
    pour("SChem\n=Spec H2O[l] 10\n=Spec AgCl[su] 0.01 10\nEChem\n");
    for (int i = 0; i < 2000 && liquid() > 0.0; ++i)
        session->tick(50);
    // Unlike a plain solution, the contents object must outlast the liquid, because it holds the
    // residue.
    ASSERT_NE(paper->incomp_contents(), nullptr);
    const chemistry::Stuff& residue = *paper->incomp_contents()->give_stuff();
    EXPECT_NEAR(residue.mass_of(chemistry::find_spec("AgCl[su]", false)), 0.01, 0.001);
    EXPECT_LT(residue.liquid_volume(), 1e-6);
}

TEST_F(FilterPaperTest, ASlowLeakHangsADropAndARateOfNothingAnEmptyOne)
{
    for (const double rate : {0.001, 0.0}) {
        SCOPED_TRACE(rate);
        paper->leak_rate = rate;
        pour("SChem\n=Spec H2O[l] 5\nEChem\n");
        // Only the paper is stepped, not the laboratory, so the volume found in the drop is what
        // this one call gave it.
        paper->process();
        auto* drop = dynamic_cast<Drop*>(tip_drop());
        // A drop is expected at a rate of 0 as well; it simply holds nothing.
        ASSERT_NE(drop, nullptr);
        EXPECT_NEAR(drop->give_volume(), paper->give_leak(), 1e-9);
        paper->process();
        // The second call feeds the drop already hanging there, which now holds two leaks.
        EXPECT_NEAR(drop->give_volume(), 2 * paper->give_leak(), 1e-6);
        if (rate == 0.0) {
            EXPECT_EQ(drop->give_volume(), 0.0);
        }
        // Without this the next rate would add to the old drop, and its volume would not be that
        // of one leak.
        paper->delete_drop(paper->bottom_opening_part, paper->bottom_opening_edge);
    }
}

TEST_F(FilterPaperTest, APaperReadFromADocumentCarriesOnFiltering)
{
    pour("SChem\n=Spec H2O[l] 10\nEChem\n");
    session->tick(50);
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    // liquid() reads through paper, so it must point at the loaded body before the checks go on.
    paper = dynamic_cast<FilterPaper*>(session->body(1));
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->leak_rate, 0.01);
    const double before = liquid();
    session->tick(50);
    session->tick(50);
    // At a rate of 0.01 and at least two pixels of height, one tick alone leaks 0.02 or more, so a
    // loss of over 0.01 is filtering and not rounding.
    EXPECT_LT(liquid(), before - 0.01);
}

TEST_F(FilterPaperTest, ANegativeLeakageRateIsRefused)
{
    // The negative value on the =Filter line is what the constructor refuses; the message is
    // caught here so the test can read it.
    const std::string message = test_support::fatal_message([] {
        chemistry::DataFile in(chemistry::DataSource::in_memory(
                                   "f", "Nprt 1\nNPcv 6\n=Pnl 38 39 38 39\n=Pnl 20 2 20 2\n=Pnl 2 39 2 39\n"
                                        "=Pnl 0 39 0 39\n=Pnl 20 0 20 0\n=Pnl 40 39 40 39\n=Pat NULL\n=Col black\n"
                                        "=Mass 1\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog 20 26\n=Slider 0\n=HCL 0.01\n"
                                        "=Cap 20\n=Backscale 0\nNOpn 2\n=Opn 0 180 0 2 0 0\n=Opn 180 360 0 2 0 0\n"
                                        "=BottomOpening 0 3 20 0\n=Filter -0.5\nEFile\n"),
                               chemistry::DataFile::Mode::strict);
        FilterPaper bad(in);
    });
    EXPECT_NE(message.find("Leakage rate must be zero or higher"), std::string::npos) << message;
}

}  // namespace apparatus::test
