#pragma once
// A toolbox for buttons and groups tested without the toolbox view: the
// concentration, amount and bubble style a test sets, and a record of the
// messages and bubbles it was handed and of the buttons it drew.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolbox/toolbox_host.h"

namespace test_support {

struct FakeToolbox : ui::ToolboxHost {
    double chosen_concentration() const override { return concentration; }
    std::optional<double> chosen_amount() const override { return amount; }
    bool amount_is_mass() const override { return mass; }
    void show_message(std::string_view text) override { messages.emplace_back(text); }
    void show_status(std::string_view text) override { statuses.emplace_back(text); }
    int add_tool_tip(int, int, int, int, std::string text) override
    {
        tips.push_back(std::move(text));
        return static_cast<int>(tips.size());
    }
    void remove_tool_tip(int id) override { removed.push_back(id); }
    bool bubbles_in_words() const override { return words; }
    int document_option_c() const override { return option_c; }
    void draw_button(const ui::ResourceButton& button) override { drawn.push_back(&button); }

    double concentration = 0.1;
    std::optional<double> amount = 50.0;
    bool mass = false;
    bool words = true;
    int option_c = 1;
    std::vector<std::string> messages;
    std::vector<std::string> statuses;
    std::vector<std::string> tips;
    std::vector<int> removed;
    std::vector<const ui::ResourceButton*> drawn;
};

}  // namespace test_support
