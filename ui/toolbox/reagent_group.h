#pragma once
// A reagent group of the toolbox: a caption, the kind of amount its buttons
// give (a volume or a mass), an optional amount box and its buttons, read
// from a `=GroupCaption` block of the laboratory definition:
//
//     =GroupCaption "caption"
//     =ReagentType "kind"  =InternalName "L12"  =Size n  =UseMass 0|1
//     =InfoBubble "amount box bubble"  =ValuePos x y  =ValueDims w h
//     =ValueCaption "%b" (volume unit) or other (mass unit)  =Valuedefault "50.00"
//     then n buttons (ui/toolbox/resource_button.h)
//
// A `=ValuePos` whose y is 0 means the group has no amount box. The groups
// live with the laboratory, in file order.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/lab/toolbox_readers.h"
#include "ui/toolbox/resource_button.h"

class QFont;
class QPainter;
class QPoint;
class QRect;

namespace ui {

class TopButtonList;

class ReagentGroup final : public kernel::ToolboxBlock {
public:
    // Reads from the caption on the `=GroupCaption` line on.
    explicit ReagentGroup(chemistry::DataFile& in);

    // Every button in its state.
    void draw(QPainter& painter, const QPoint& scroll, const QRect& clip, const QFont& font,
              const kernel::VariableThings& scene, const ToolboxHost& host);
    // Registers the buttons' bubbles, the amount box's and, when the page has
    // a list, the list's; nothing while shown.
    void show(int scroll_x, int scroll_y, ToolboxHost& host, const TopButtonList* page);
    // Removes them; nothing while hidden.
    void hide(ToolboxHost& host);

    const std::vector<std::unique_ptr<ResourceButton>>& give_buttons() const { return buttons; }
    bool holds(const ResourceButton& button) const
    {
        return std::any_of(buttons.begin(), buttons.end(), [&button](const auto& held) { return held.get() == &button; });
    }
    const std::string& give_internal_name() const { return internal_name; }
    const std::string& give_caption() const { return caption; }
    bool has_amount_box() const { return amount_box; }
    kernel::Point2D give_amount_box_position() const { return amount_box_position; }
    int give_amount_box_width() const { return amount_box_width; }
    int give_amount_box_height() const { return amount_box_height; }
    // The volume unit beside the box when true, else the mass unit.
    bool shows_volume_unit() const { return value_caption == "%b"; }
    bool amount_is_volume() const { return volume; }
    bool is_shown() const { return shown; }
    int give_list_tool_tip() const { return list_tool_tip; }
    const std::string& give_default_value() const { return default_value; }

    // The amount box's text as the user last left it.
    std::string current_value;

private:
    std::vector<std::unique_ptr<ResourceButton>> buttons;
    std::string internal_name;
    std::string caption;
    std::string reagent_type;
    bool amount_box = false;
    kernel::Point2D amount_box_position;
    int amount_box_tool_tip = 0;
    bool shown = false;
    int amount_box_width = 0;
    int amount_box_height = 0;
    int list_tool_tip = 0;
    std::string value_caption;
    std::string default_value;
    bool volume = true;
    std::string info_bubble;
};

// The laboratory's groups and pages in file order; empty without a
// laboratory or when it was read without the toolbox's readers.
std::vector<ReagentGroup*> reagent_groups();
std::vector<TopButtonList*> toolbox_pages();
// The first group of that internal name (compared exactly), or null.
ReagentGroup* find_reagent_group(std::string_view internal_name);

}  // namespace ui
