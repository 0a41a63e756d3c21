#pragma once
// A scene on a small laboratory (an empty chemical database, 320 × 240
// pixels), with hooks that record what the scene asks of the view.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/laboratory.h"
#include "support/well_known_species_text.h"
#include "kernel/palette_manager.h"
#include "kernel/variable_things.h"

namespace test_support {

struct RecordingHooks : kernel::UiHooks {
    struct Invalidation {
        int left, top, right, bottom;
        bool update;
        bool operator==(const Invalidation&) const = default;
    };

    bool lab_view_visible() const override { return visible; }
    bool magnified() const override { return magnify; }
    kernel::Point2D scroll_position() const override { return scroll; }
    void invalidate_window(int left, int top, int right, int bottom, bool update_now) override
    {
        invalidations.push_back({left, top, right, bottom, update_now});
    }
    void set_view_redraw(bool) override {}
    bool text_editing() const override { return editing; }
    bool follows_marked_vessel() const override { return false; }
    std::unique_ptr<kernel::RichText> parse_rich_text(std::string_view text) const override
    {
        return kernel::null_ui_hooks().parse_rich_text(text);
    }
    void start_note_placement(kernel::Legend& note, kernel::Point2D grab, const kernel::BoundingBox&) override
    {
        placed_note = &note;
        grab_offset = grab;
    }
    void restore_wait_cursor() override {}

    bool visible = true;
    bool magnify = false;
    kernel::Point2D scroll;
    bool editing = false;
    std::vector<Invalidation> invalidations;
    kernel::Legend* placed_note = nullptr;
    kernel::Point2D grab_offset;
};

class SceneTest : public testing::Test {
protected:
    static constexpr int lab_width = 320;
    static constexpr int lab_height = 240;

    SceneTest()
        : laboratory("min.kmf",
                     chemistry::DataSource::in_memory(
                         "chems.kmf", std::string("SChemFile\n") + test_support::well_known_species_text + "EChemFile\n"))
    {
        laboratory.width = lab_width;
        laboratory.height = lab_height;
        kernel::palette_manager.create_palette();
        scene.initialise(&hooks, true);
    }
    ~SceneTest() override { scene.destroy_all(); }

    chemistry::Laboratory laboratory;
    RecordingHooks hooks;
    kernel::VariableThings scene;
};

}  // namespace test_support
