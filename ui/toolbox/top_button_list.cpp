#include "ui/toolbox/top_button_list.h"

#include <algorithm>

#include "chemistry/database/data_file.h"
#include "kernel/image/rich_text.h"
#include "platform/text.h"
#include "ui/toolbox/reagent_group.h"

namespace ui {

namespace {

bool names_a_group(const kernel::ToolboxBlocks& groups, const std::string& name)
{
    return std::any_of(groups.begin(), groups.end(), [&](const auto& group) {
        return static_cast<const ReagentGroup&>(*group).give_internal_name() == name;
    });
}

}  // namespace

TopButtonList::TopButtonList(chemistry::DataFile& in)
{
    in.expect_identifier("=TopButton");
    top_button = in.read_int();
    if (top_button < 1 || top_button > most_top_button)
        in.fatal_error("Top button %d is not one of 1 to 12", top_button);
    in.expect_identifier("=ButtonName");
    button_name = in.read_string_copy();
    in.expect_identifier("=ListSize");
    const int list_size = in.read_int();
    if (list_size < 0 || list_size > most_entries)
        in.fatal_error("Bad count %d for =ListSize", list_size);
    in.expect_identifier("=Simplegroup");
    simple_group = in.read_string_copy();
    in.expect_identifier("=ListPos");
    const chemistry::DataPoint at = in.read_point();
    list_position = {at.x, at.y};
    in.expect_identifier("=ListDims");
    list_width = in.read_int();
    list_height = in.read_int();
    in.expect_identifier("=Default");
    default_entry = in.read_int();
    if (list_size > 0 && (default_entry < 0 || default_entry >= list_size))
        in.fatal_error("Default entry %d is not in the list", default_entry);
    in.expect_identifier("=Width");
    width = in.read_int();
    for (int i = 0; i < list_size; ++i) {
        Entry entry;
        in.expect_identifier("=Entry");
        entry.text = in.read_string_copy();
        in.expect_identifier("=Bubble");
        entry.bubble = in.read_string_copy();
        if (const std::string error = kernel::rich_text_error(entry.bubble); !error.empty())
            in.fatal_error("%s", error);
        in.expect_identifier("=Conc");
        entry.concentration = in.read_float();
        // A concentration in mol/L, or the custom entry's mark.
        if (!(entry.concentration >= 0.0 && entry.concentration <= custom_concentration))
            in.fatal_error("Bad concentration %s for =Conc", platform::format_fixed(entry.concentration, 3));
        in.expect_identifier("=Group");
        entry.group = in.read_string_copy();
        entries.push_back(std::move(entry));
    }
}

bool TopButtonList::has_custom_entry() const
{
    return std::any_of(entries.begin(), entries.end(),
                       [](const Entry& e) { return e.concentration == custom_concentration; });
}

void check_toolbox_pages(chemistry::DataFile& in, const kernel::ToolboxBlocks& groups,
                         const kernel::ToolboxBlocks& pages)
{
    for (const auto& block : pages) {
        const auto& page = static_cast<const TopButtonList&>(*block);
        if (!page.has_list() && !names_a_group(groups, page.simple_group))
            in.fatal_error("Button group %s not found for page %s", page.simple_group, page.button_name);
        for (const TopButtonList::Entry& entry : page.entries)
            if (!names_a_group(groups, entry.group))
                in.fatal_error("Button group %s not found for %s", entry.group, entry.text);
    }
}

}  // namespace ui
