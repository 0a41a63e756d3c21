#pragma once
// A new document of the real program with apparatus set out on its bench as a
// user would take it from the toolbox: each body is built by its toolbox
// button (found by the button's bubble) with the amount and concentration the
// toolbox would give, then stood where the lesson wants it. Notes go on the
// bench as the Edit Text command leaves them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ui/toolbox/toolbox_host.h"

namespace kernel {
class RigidBody;
class VariableThings;
}  // namespace kernel

namespace ui {
class CEzoApp;
class CEzoDoc;
}  // namespace ui

namespace quickstart {

class PreparedBench {
public:
    // A fresh document of the application.
    explicit PreparedBench(ui::CEzoApp& app);

    // The body of the toolbox button with that bubble, standing with its
    // outline's lower-left corner at (x, y); a bottle or jar holds amount cm³
    // (grams for a solid) at concentration mol/L. Throws when no button has
    // that bubble or it built nothing.
    kernel::RigidBody& take(std::string_view bubble, int x, int y, double concentration = 0.0,
                            std::optional<double> amount = std::nullopt, int angle = 0);
    // The mixture block's contents poured into a vessel.
    void fill(kernel::RigidBody& vessel, const std::string& mixture_block);
    // Held in a stand where it is.
    static void clamp(kernel::RigidBody& body);
    // A burner's gas tap, 0 off to 100 full.
    static void set_gas(kernel::RigidBody& burner, double percent);
    // A note on the bench, its lower-left corner at (x, y).
    void note(int x, int y, std::string_view text);

    // One tick for what the toolbox started, then the document written.
    void save(const std::filesystem::path& path);

    ui::CEzoDoc& document() const { return document_; }

private:
    class Toolbox : public ui::ToolboxHost {
    public:
        double chosen_concentration() const override { return concentration; }
        std::optional<double> chosen_amount() const override { return amount; }
        bool amount_is_mass() const override { return mass; }
        void show_message(std::string_view text) override;
        void show_status(std::string_view) override {}
        int add_tool_tip(int, int, int, int, std::string) override { return 0; }
        void remove_tool_tip(int) override {}
        bool bubbles_in_words() const override { return true; }
        int document_option_c() const override { return 1; }
        // No window to draw a button into.
        void draw_button(const ui::ResourceButton&) override {}

        double concentration = 0.0;
        std::optional<double> amount;
        bool mass = false;
    };

    kernel::VariableThings& scene() const;

    ui::CEzoDoc& document_;
    Toolbox toolbox_;
};

}  // namespace quickstart
