// The toolbox's plumbing buttons: the stoppers, the delivery tube, the
// thistle funnel and the water tap, a gas cylinder and the condenser with its
// pipes, each built at the pointer as a drag into the laboratory builds it.

#include <string>

#include "button_fixture.h"
#include "apparatus/plumbing/glass_tube.h"
#include "apparatus/plumbing/spigot.h"
#include "apparatus/plumbing/tap.h"
#include "apparatus/plumbing/thistle_funnel.h"
#include "apparatus/vessels/neck_vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "kernel/scene/label.h"
#include "kernel/scheduler/scheduler.h"
#include "ui/toolbox/resource_button.h"

namespace {

const std::string head = "=BPos 0 0 \"s22w180\"\n=Name \"Null\"\n=IPos 0 0 \"Null\"\n"
                         "=Bubble \"\"\n=Group \"L27\"\n=ReagentType \"apparatus\"\n";

std::unique_ptr<ui::ResourceButton> read_button(const std::string& keyword, const std::string& text)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("buttons", head + text + "EFile\n"),
                           chemistry::DataFile::Mode::strict);
    return ui::read_resource_button(keyword, in);
}

class PlumbingButtons : public test_support::ButtonFixture {};

TEST_F(PlumbingButtons, EachBuildsItsApparatusLeftOfThePointer)
{
    struct Case {
        const char* keyword;
        const char* prototype;
        int dx;
    };
    const Case cases[] = {
        {"=Spigot", "spigot$L", 2},     {"=Spigot", "spigot$SS", 2},   {"=GlassTube", "glass_tube", -4},
        {"=ThistleFunnel", "thistle", 10}, {"=Tap", "tap2", 10},
    };
    int x = 100;
    for (const Case& c : cases) {
        auto button = read_button(c.keyword, std::string("=Proto ") + c.prototype + "\n");
        kernel::RigidBody* built = button->create_body(scene(), x, 500, toolbox);
        ASSERT_NE(built, nullptr) << c.prototype;
        EXPECT_EQ(built->name, c.prototype);
        EXPECT_EQ(built->give_transform().tx, x - c.dx) << c.prototype;
        EXPECT_TRUE(built->flags & kernel::body_placed) << c.prototype;
        EXPECT_TRUE(built->flags & kernel::body_pipe_ends) << c.prototype;
        x += 150;
    }
}

TEST_F(PlumbingButtons, TheTapStepsFromTheNextTick)
{
    auto button = read_button("=Tap", "=Proto tap2\n");
    auto* tap = dynamic_cast<apparatus::Tap*>(button->create_body(scene(), 300, 500, toolbox));
    ASSERT_NE(tap, nullptr);
    EXPECT_NE(tap->pending_process, nullptr);
    ASSERT_NE(tap->give_supply(), nullptr);
}

TEST_F(PlumbingButtons, AGasCylinderComesLabelledAndFilledWithItsOwnPattern)
{
    auto button = read_button("=Gas", "SChem cylinder \"O_2\" \"gas\"\n=Pat steel\n=Spec O2[g]\nEChem\n");
    auto* cylinder = dynamic_cast<apparatus::Tap*>(button->create_body(scene(), 300, 500, toolbox));
    ASSERT_NE(cylinder, nullptr);
    ASSERT_NE(cylinder->give_label(), nullptr);
    EXPECT_EQ(cylinder->give_display_name(), cylinder->give_label()->give_text());
    ASSERT_NE(cylinder->give_supply(), nullptr);
    EXPECT_EQ(cylinder->give_supply()->kind, chemistry::MixtureKind::gas);
    EXPECT_NE(cylinder->pending_process, nullptr);
    // The cylinder shows its own copy of the gas's pattern, which it frees
    // when deleted (the sanitizers watch the named one stay whole).
    ASSERT_NE(cylinder->patterns[0], nullptr);
    EXPECT_EQ(cylinder->patterns[0]->width(), 2u);
    cylinder->remove_from_lab();
    auto again = read_button("=Gas", "SChem cylinder \"O_2\" \"gas\"\n=Pat steel\n=Spec O2[g]\nEChem\n");
    auto* second = dynamic_cast<apparatus::Tap*>(again->create_body(scene(), 300, 500, toolbox));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->patterns[0]->width(), 2u);
    second->remove_from_lab();
}

TEST_F(PlumbingButtons, TheCondenserComesWithItsPipesInItsNeckAndItsInnerPipe)
{
    auto button = read_button("=Condenser", "=Proto condenser\n");
    auto* condenser = dynamic_cast<apparatus::Condenser*>(button->create_body(scene(), 600, 500, toolbox));
    ASSERT_NE(condenser, nullptr);
    EXPECT_EQ(scene().condenser, condenser);
    EXPECT_TRUE(condenser->is_sealed());
    auto* pipes = dynamic_cast<apparatus::Condenserpipes*>(condenser->neck_plug);
    ASSERT_NE(pipes, nullptr);
    EXPECT_EQ(pipes->plugged(), condenser);
    EXPECT_EQ(pipes->plug_point, condenser->give_neck());
    EXPECT_EQ(pipes->parent, condenser);
    bool inner = false;
    for (kernel::RigidBody* child : condenser->attached.items)
        inner = inner || dynamic_cast<apparatus::InnerPipe*>(child);
    EXPECT_TRUE(inner);
    // The suite shares one scene: the condenser stops counting for the tests after.
    condenser->flags &= ~static_cast<std::uint32_t>(kernel::body_condenser);
}

}  // namespace
