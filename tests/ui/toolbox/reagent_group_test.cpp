#include "ui/toolbox/reagent_group.h"

#include <memory>
#include <string>

#include "app_fixture.h"
#include "chemistry/database/data_file.h"
#include "fake_toolbox.h"
#include "support/fatal_message.h"
#include "ui/toolbox/top_button_list.h"

namespace {

chemistry::DataFile reader(const std::string& text)
{
    return chemistry::DataFile(chemistry::DataSource::in_memory("toolbox", text + "EFile\n"),
                               chemistry::DataFile::Mode::strict);
}

// A group's header, its buttons following.
std::string group_head(const std::string& name, int size, const std::string& value_pos = "4 48")
{
    return "=GroupCaption \"Things\"\n=ReagentType \"kind\"\n=InternalName \"" + name + "\"\n=Size " +
           std::to_string(size) + "\n=UseMass 0\n=InfoBubble \"set the volume you need\"\n=ValuePos " + value_pos +
           "\n=ValueDims 50 18\n=ValueCaption \"%b\"\n=Valuedefault \"50.00\"\n";
}

std::string button(const std::string& keyword, const std::string& proto = "beaker_100")
{
    return keyword + "\n=BPos 4 4 \"s44w044\"\n=Name \"Null\"\n=IPos 6 6 \"beaker_100_icon\"\n"
                     "=Bubble \"Beaker (glass)\"\n=Group \"g\"\n=ReagentType \"apparatus\"\n=Proto " +
           proto + "\n";
}

std::string page_text(int top_button, int list_size, const std::string& simple, int default_entry,
                      const std::string& entries)
{
    return "=TopButton " + std::to_string(top_button) + "\n=ButtonName \"Page\"\n=ListSize " +
           std::to_string(list_size) + "\n=SimpleGroup \"" + simple + "\"\n=Listpos 4 4\n=Listdims 180 22\n=Default " +
           std::to_string(default_entry) + "\n=Width 120\n" + entries;
}

std::string entry(const std::string& text, double c, const std::string& group)
{
    return "=Entry \"" + text + "\"\n=Bubble \"\"\n=Conc " + std::to_string(c) + "\n=Group \"" + group + "\"\n";
}

std::unique_ptr<ui::ReagentGroup> read_group(const std::string& text)
{
    auto in = reader(text);
    in.expect_identifier("=GroupCaption");
    return std::make_unique<ui::ReagentGroup>(in);
}

std::unique_ptr<ui::TopButtonList> read_page(const std::string& text)
{
    auto in = reader(text);
    return std::make_unique<ui::TopButtonList>(in);
}

class ToolboxDefinitions : public test_support::AppFixture {
protected:
    void SetUp() override { app->OnFileNew(); }
    test_support::FakeToolbox toolbox;
};

TEST_F(ToolboxDefinitions, ItemKeywordsFollowTheirCaseRules)
{
    const struct {
        std::string keyword;
        bool accepted;
    } cases[] = {{"=burette", true}, {"=Filterpaper", true}, {"=VESSEL", true}, {"=avery", false}, {"=Flask", false}};
    for (const auto& c : cases) {
        const std::string message = test_support::fatal_message([&] { read_group(group_head("g", 1) + button(c.keyword)); });
        EXPECT_EQ(message.find("Button not recognised") != std::string::npos, !c.accepted) << c.keyword << message;
    }
}

TEST_F(ToolboxDefinitions, AGroupKeepsItsAmountBoxAndButtons)
{
    auto group = read_group(group_head("g", 2) + button("=Vessel") + button("=NeckVessel", "conical_flask"));
    EXPECT_EQ(group->give_internal_name(), "g");
    EXPECT_TRUE(group->has_amount_box());
    EXPECT_TRUE(group->amount_is_volume());
    EXPECT_TRUE(group->shows_volume_unit());
    EXPECT_EQ(group->current_value, "50.00");
    EXPECT_EQ(group->give_buttons().size(), 2u);
    EXPECT_FALSE(read_group(group_head("g", 0, "4 0"))->has_amount_box());
}

TEST_F(ToolboxDefinitions, TheListsBubbleNamesWhatItChooses)
{
    const std::string solutions = entry("Solution: 0.1M", 0.1, "L12") + entry("Solution: (custom conc.)", 999, "L12");
    const struct {
        std::string group;
        std::string entries;
        const char* tip;
    } cases[] = {
        {"L12", entry("Solid: fine powder", 0, "L12") + entry("Liquid", 0, "L12"), "select concentration"},
        {"L16", solutions, "select phase or concentration"},
        {"L16", entry("Solid: fine powder", 0, "L16") + entry("Liquid", 0, "L16"), "select phase "},
    };
    for (const auto& c : cases) {
        auto group = read_group(group_head(c.group, 1) + button("=Vessel"));
        auto page = read_page(page_text(2, 2, "Null", 0, c.entries));
        toolbox.tips.clear();
        group->show(0, 0, toolbox, page.get());
        // The button's bubble, the amount box's, then the list's.
        ASSERT_EQ(toolbox.tips.size(), 3u);
        EXPECT_EQ(toolbox.tips[0], "Beaker ");
        EXPECT_EQ(toolbox.tips[1], "set the volume you need");
        EXPECT_EQ(toolbox.tips[2], c.tip);
        group->show(0, 0, toolbox, page.get());
        EXPECT_EQ(toolbox.tips.size(), 3u);
        group->hide(toolbox);
        EXPECT_EQ(toolbox.removed.size(), 3u);
        EXPECT_FALSE(group->is_shown());
        toolbox.removed.clear();
    }
}

TEST_F(ToolboxDefinitions, ABadPageIsADataFileError)
{
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {page_text(13, 0, "g", 0, ""), "Top button 13 is not one of 1 to 12"},
        {page_text(0, 0, "g", 0, ""), "Top button 0 is not one of 1 to 12"},
        {page_text(2, 11, "Null", 0, ""), "Bad count 11 for =ListSize"},
        {page_text(2, 1, "Null", 1, entry("a", 0.1, "g")), "Default entry 1 is not in the list"},
        {page_text(2, 1, "Null", -1, entry("a", 0.1, "g")), "Default entry -1 is not in the list"},
    };
    for (const auto& c : cases) {
        const std::string message = test_support::fatal_message([&] { read_page(c.text); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    // A concentration is one in mol/L or the custom entry's 999.
    for (const char* conc : {"nan", "inf", "-0.5", "-999", "1000"}) {
        const std::string text = page_text(2, 1, "Null", 0, "=Entry \"a\"\n=Bubble \"\"\n=Conc " + std::string(conc) +
                                                                "\n=Group \"g\"\n");
        const std::string message = test_support::fatal_message([&] { read_page(text); });
        EXPECT_NE(message.find("Bad concentration"), std::string::npos) << conc << ": " << message;
    }
    // A page without a list needs no default in it.
    EXPECT_FALSE(read_page(page_text(10, 0, "g", 5, ""))->has_list());
}

TEST_F(ToolboxDefinitions, APageNamingNoGroupIsFoundWhenTheDefinitionIsRead)
{
    kernel::ToolboxBlocks groups;
    groups.push_back(read_group(group_head("g", 0)));
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {page_text(1, 0, "missing", 0, ""), "Button group missing not found for page Page"},
        {page_text(2, 2, "Null", 0, entry("a", 0.1, "g") + entry("b", 0.02, "nowhere")),
         "Button group nowhere not found for b"},
        {page_text(1, 0, "g", 0, ""), ""},
    };
    for (const auto& c : cases) {
        kernel::ToolboxBlocks pages;
        pages.push_back(read_page(c.text));
        auto in = reader("");
        const std::string message = test_support::fatal_message([&] { ui::check_toolbox_pages(in, groups, pages); });
        EXPECT_EQ(message.empty(), !*c.message) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST_F(ToolboxDefinitions, AGroupsAmountBoxAndMassWordOutOfRangeAreDataFileErrors)
{
    const std::string good = group_head("g", 0);
    const auto changed = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {changed("=UseMass 0", "=UseMass 7"), "Bad =UseMass 7"},
        {changed("=ValueDims 50 18", "=ValueDims -50 -18"), "Bad size -50 -18 for =ValueDims"},
        {changed("=Valuedefault \"50.00\"", "=Valuedefault \"nan\""), "Bad amount nan for =Valuedefault"},
        {changed("=Valuedefault \"50.00\"", "=Valuedefault \"-3\""), "Bad amount -3 for =Valuedefault"},
    };
    for (const auto& c : cases) {
        const std::string message = test_support::fatal_message([&] { read_group(c.text); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    EXPECT_TRUE(test_support::fatal_message([&] { read_group(good); }).empty());
}

}  // namespace
