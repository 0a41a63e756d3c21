#pragma once
// What a toolbox button asks of the toolbox view it sits in: the reagent
// group's chosen concentration and amount, a message shown with the view's
// timer stopped around it, the hover regions of the information bubbles, and
// a button drawn in its new state. The toolbox view implements it.

#include <optional>
#include <string>
#include <string_view>

namespace ui {

class ResourceButton;

class ToolboxHost {
public:
    virtual ~ToolboxHost() = default;
    // mol/L.
    virtual double chosen_concentration() const = 0;
    // The amount box's value (cm³, or grams when the group's amounts are
    // masses); none when the group has no box.
    virtual std::optional<double> chosen_amount() const = 0;
    virtual bool amount_is_mass() const = 0;
    virtual void show_message(std::string_view text) = 0;
    // A line on the status bar, the laboratory running on.
    virtual void show_status(std::string_view text) = 0;
    // A hover region in the toolbox window's scrolled coordinates; its id.
    virtual int add_tool_tip(int left, int top, int right, int bottom, std::string text) = 0;
    virtual void remove_tool_tip(int id) = 0;
    // Whether the bubbles name reagents by words or by formulae.
    virtual bool bubbles_in_words() const = 0;
    // The open document's option_c: 0 in a document of an older program,
    // whose bottles and glassware were the prototypes named with a "p".
    virtual int document_option_c() const = 0;
    // Draws the button into the toolbox window at once.
    virtual void draw_button(const ResourceButton& button) = 0;
};

}  // namespace ui
