/*
 * Reads reagent groups from the laboratory data file, stopping with a data error on counts, flags,
 * sizes or amounts out of range, and then shows and hides them in the toolbox. A static
 * registration hands the reader functions to the kernel, which keeps the results as generic blocks
 * in the laboratory definition; the lookup functions at the end cast those blocks back to their
 * real types. Drawing is passed on to the buttons. show and hide work as a pair through one flag,
 * so tool tip ids are registered once and given back once.
 */
#include "ui/toolbox/reagent_group.h"

#include <QPainter>

#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "kernel/image/rich_text.h"
#include "kernel/lab/kept_statements.h"
#include "kernel/lab/lab_definition.h"
#include "platform/text.h"
#include "ui/toolbox/toolbox_host.h"
#include "ui/toolbox/top_button_list.h"

namespace ui {

namespace {

// Bounds =Size before the loop that reads the buttons, so a damaged count is reported at once.
constexpr int most_buttons = 1000;
// The amount box's sides in pixels, and the largest amount it may start at
// (cm³ or g): far beyond any vessel.
constexpr int most_box_side = 1000;
constexpr double most_default_amount = 1.0e6;
constexpr std::string_view acids_group = "L12";
constexpr std::string_view concentration_tip = "select concentration";
constexpr std::string_view phase_or_concentration_tip = "select phase or concentration";
constexpr std::string_view phase_tip = "select phase ";

// rich_text_error returns an empty string for text it accepts, so a bubble with bad markup stops
// the reading here, before it is ever shown.
std::string read_checked_bubble(chemistry::DataFile& in)
{
    std::string text = in.read_string_copy();
    if (const std::string error = kernel::rich_text_error(text); !error.empty())
        in.fatal_error("%s", error);
    return text;
}

std::unique_ptr<kernel::ToolboxBlock> read_group(chemistry::DataFile& in)
{
    return std::make_unique<ReagentGroup>(in);
}

std::unique_ptr<kernel::ToolboxBlock> read_page(chemistry::DataFile& in)
{
    return std::make_unique<TopButtonList>(in);
}

// Constructed during static initialisation, so the readers are registered without a call from
// elsewhere in this code.
const kernel::ToolboxReadersRegistration registration({read_group, read_page, check_toolbox_pages});

// The cast is unchecked: Block must be the type that the reader for that member creates,
// ReagentGroup for toolbox_groups and TopButtonList for toolbox_page_blocks. The pointers returned
// are borrowed from the laboratory and must not outlive it.
template <class Block>
std::vector<Block*> blocks_of(const kernel::ToolboxBlocks kernel::LabDefinition::*member)
{
    std::vector<Block*> found;
    // Tested before lab_definition() is called, so callers get an empty list when no laboratory is
    // loaded.
    if (!chemistry::the_laboratory || !chemistry::the_laboratory->definition)
        return found;
    for (const auto& block : kernel::lab_definition().*member)
        found.push_back(static_cast<Block*>(block.get()));
    return found;
}

}  // namespace

// The statements are read strictly in this order, and all of them must be present, even those for
// an amount box the group does not have.
ReagentGroup::ReagentGroup(chemistry::DataFile& in)
{
    caption = in.read_string_copy();
    in.expect_identifier("=ReagentType");
    reagent_type = in.read_string_copy();
    in.expect_identifier("=InternalName");
    internal_name = in.read_string_copy();
    in.expect_identifier("=Size");
    const int size = in.read_int();
    if (size < 0 || size > most_buttons)
        in.fatal_error("Bad count %d for =Size", size);
    in.expect_identifier("=UseMass");
    const int use_mass = in.read_int();
    if (use_mass != 0 && use_mass != 1)
        in.fatal_error("Bad =UseMass %d", use_mass);
    volume = use_mass == 0;
    in.expect_identifier("=InfoBubble");
    info_bubble = read_checked_bubble(in);
    in.expect_identifier("=ValuePos");
    const chemistry::DataPoint at = in.read_point();
    amount_box_position = {at.x, at.y};
    amount_box = at.y != 0;
    in.expect_identifier("=ValueDims");
    amount_box_width = in.read_int();
    amount_box_height = in.read_int();
    if (amount_box_width < 0 || amount_box_height < 0 || amount_box_width > most_box_side ||
        amount_box_height > most_box_side)
        in.fatal_error("Bad size %d %d for =ValueDims", amount_box_width, amount_box_height);
    in.expect_identifier("=ValueCaption");
    value_caption = in.read_string_copy();
    in.expect_identifier("=Valuedefault");
    default_value = in.read_string_copy();
    // The amount a button gives when the user typed none; a word that is no
    // number gives none.
    std::size_t consumed = 0;
    // The range test is written as a negation so that a NaN, which fails both comparisons, is
    // refused too. With "50.00" the amount is 50 and passes; "-1" is an error.
    if (const auto amount = platform::scan_double(platform::trim(default_value), consumed);
        amount && !(*amount >= 0.0 && *amount <= most_default_amount))
        in.fatal_error("Bad amount %s for =Valuedefault", default_value);
    current_value = default_value;
    for (int i = 0; i < size; ++i) {
        const std::string keyword = in.read_identifier();
        // Refused here, before read_resource_button is asked to build anything from the word.
        if (!kernel::is_toolbox_button_keyword(keyword))
            in.fatal_error("Button not recognised");
        buttons.push_back(read_resource_button(keyword, in));
    }
}

void ReagentGroup::draw(QPainter& painter, const QPoint& scroll, const QRect& clip, const QFont& font,
                        const kernel::VariableThings& scene, const ToolboxHost& host)
{
    for (const auto& button : buttons)
        button->draw(painter, scroll, clip, font, scene, host);
}

// The early return matters: registering a second time would overwrite the stored ids, and hide
// could then no longer remove the first tool tips.
void ReagentGroup::show(int scroll_x, int scroll_y, ToolboxHost& host, const TopButtonList* page)
{
    if (shown)
        return;
    shown = true;
    for (const auto& button : buttons)
        button->set_tool_tip(true, scroll_x, scroll_y, host, true);
    // The stored y is the bottom edge of the box, so the height is subtracted to get the top: y 60
    // with height 20 covers 40 to 60.
    if (amount_box)
        amount_box_tool_tip =
            host.add_tool_tip(amount_box_position.x, amount_box_position.y - amount_box_height,
                              amount_box_position.x + amount_box_width, amount_box_position.y, info_bubble);
    if (page && page->has_list()) {
        // The acids group is tested first, so its tip wins even on a page with a custom entry.
        const std::string_view tip = internal_name == acids_group ? concentration_tip
                                     : page->has_custom_entry()    ? phase_or_concentration_tip
                                                                   : phase_tip;
        list_tool_tip = host.add_tool_tip(page->list_position.x, page->list_position.y,
                                          page->list_position.x + page->list_width,
                                          page->list_position.y + page->list_height, std::string(tip));
    }
}

void ReagentGroup::hide(ToolboxHost& host)
{
    if (!shown)
        return;
    shown = false;
    for (const auto& button : buttons)
        button->set_tool_tip(false, 0, 0, host, true);
    // Goes through the addresses so that both ids can be reset to 0, which stands for no tool tip
    // and keeps a later hide from removing an id twice.
    for (int* id : {&amount_box_tool_tip, &list_tool_tip}) {
        if (*id)
            host.remove_tool_tip(*id);
        *id = 0;
    }
}

std::vector<ReagentGroup*> reagent_groups()
{
    return blocks_of<ReagentGroup>(&kernel::LabDefinition::toolbox_groups);
}

std::vector<TopButtonList*> toolbox_pages()
{
    return blocks_of<TopButtonList>(&kernel::LabDefinition::toolbox_page_blocks);
}

// Builds the whole list and searches it in file order, so when two groups share a name the earlier
// one is found.
ReagentGroup* find_reagent_group(std::string_view internal_name)
{
    for (ReagentGroup* group : reagent_groups())
        if (group->give_internal_name() == internal_name)
            return group;
    return nullptr;
}

}  // namespace ui
