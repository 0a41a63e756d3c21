#pragma once
// A scene on a small laboratory (an empty chemical database, 320 × 240
// pixels) with its document's Scheduler, and hooks that record what the scene
// asks of the view.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/database/laboratory.h"
#include "support/well_known_species_text.h"
#include "kernel/image/palette_manager.h"
#include "kernel/bodies/rigid_body_list.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/scene/variable_things.h"

namespace test_support {

struct RecordingHooks : kernel::NullUiHooks {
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
    bool text_editing() const override { return editing; }
    bool follows_marked_vessel() const override { return following; }
    void unmark_vessel() override
    {
        flags().marked_vessel = nullptr;
        ++unmarks;
    }
    void remove_clamped(kernel::RigidBody& body) override { unclamped.push_back(&body); }
    void add_clamped(kernel::RigidBody& body) override { clamped.push_back(&body); }
    void drop_body(int x, int y) override { view_calls.push_back({"drop", {x, y}, 0}); }
    void grab_body(int button, int, int, int x, int y) override { view_calls.push_back({"grab", {x, y}, button}); }
    void start_drag(int x, int y, int button, int, int, int, int) override
    {
        view_calls.push_back({"start", {x, y}, button});
    }
    void cancel_mouse_mode() override { view_calls.push_back({"cancel", {}, 0}); }
    void end_drag(bool cancel) override { view_calls.push_back({"end", {}, cancel ? 1 : 0}); }
    // The client area is the laboratory turned upside down.
    int client_to_lab_x(int x) const override { return x; }
    int client_to_lab_y(int y) const override { return 239 - y; }
    int client_bottom() const override { return 239; }
    void set_cursor(int cursor) override { cursors.push_back(cursor); }
    void start_note_placement(kernel::Legend& note, kernel::Point2D grab, const kernel::BoundingBox&) override
    {
        placed_note = &note;
        grab_offset = grab;
    }
    void reset_info_bar_lines() override { ++info_bar_line_resets; }
    void reset_info_bar_dc() override { ++info_bar_dc_resets; }
    void restart_body_readout() override { ++readout_restarts; }
    void start_group_drag(kernel::RigidBody& body, const kernel::RigidBodyList& group, int, int, int, int) override
    {
        group_drags.push_back({&body, group.items});
    }
    kernel::VariableThings* scene() override { return the_scene; }
    kernel::SceneBodies* scene_bodies() override { return the_scene; }
    kernel::Scheduler* scheduler() override { return the_scheduler; }
    kernel::Point2D cursor_position() const override { return cursor; }

    bool visible = true;
    bool magnify = false;
    kernel::Point2D scroll;
    kernel::Point2D cursor;
    bool editing = false;
    bool following = false;
    kernel::VariableThings* the_scene = nullptr;
    kernel::Scheduler* the_scheduler = nullptr;
    std::vector<Invalidation> invalidations;
    kernel::Legend* placed_note = nullptr;
    kernel::Point2D grab_offset;
    int unmarks = 0;
    int info_bar_line_resets = 0;
    int info_bar_dc_resets = 0;
    int readout_restarts = 0;
    std::vector<const kernel::RigidBody*> unclamped;
    std::vector<const kernel::RigidBody*> clamped;
    struct ViewCall {
        std::string what;
        kernel::Point2D at;
        int button;
        bool operator==(const ViewCall&) const = default;
    };
    std::vector<ViewCall> view_calls;
    std::vector<int> cursors;
    struct GroupDrag {
        const kernel::RigidBody* body;
        std::vector<kernel::RigidBody*> group;
    };
    std::vector<GroupDrag> group_drags;
};

class SceneTest : public testing::Test {
protected:
    static constexpr int lab_width = 320;
    static constexpr int lab_height = 240;

    SceneTest()
        : laboratory("min.kmf", test_support::minimal_chemical_database())
    {
        laboratory.width = lab_width;
        laboratory.height = lab_height;
        kernel::palette_manager.create_palette();
        hooks.the_scene = &scene;
        hooks.the_scheduler = &scheduler;
        scene.initialise(&hooks, true);
    }
    ~SceneTest() override { scene.destroy_all(); }

    chemistry::Laboratory laboratory;
    RecordingHooks hooks;
    kernel::Scheduler scheduler{&hooks};
    kernel::VariableThings scene;
};

}  // namespace test_support
