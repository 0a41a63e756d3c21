#pragma once
// A scene and a document that record what bodies ask of them, and prototype
// texts in the laboratory definition's form, for the rigid-body tests.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chemistry/database/data_file.h"
#include "chemistry/database/named_objects.h"
#include "kernel/bodies/body_array.h"
#include "kernel/bodies/body_hosts.h"
#include "kernel/bodies/contact_list.h"
#include "kernel/bodies/rigid_body.h"

namespace kernel::test {

class FakeDocument : public BodyDocument {
public:
    void add_handle(const Rectangle& knob, RigidBody& body) override { handles[&body] = knob; }
    void remove_handle(RigidBody& body, bool forget_active) override
    {
        handles.erase(&body);
        removals.push_back({&body, forget_active});
    }
    void forget_active_handle() override { ++forgotten; }
    int temperature_unit() const override { return unit; }
    bool show_background() const override { return background; }
    std::unique_ptr<RichText> make_rich_text(std::string_view text) const override
    {
        rich_texts.emplace_back(text);
        return std::make_unique<RichText>(text);
    }
    void move_handle(RigidBody& body, int dx, int dy) override { handle_moves.push_back({&body, dx, dy}); }
    RigidBody* marked_vessel() const override { return marked; }
    void mark_frame_stale() override { ++stale_frames; }

    struct HandleMove {
        const RigidBody* body;
        int dx;
        int dy;
    };
    std::vector<HandleMove> handle_moves;
    RigidBody* marked = nullptr;
    int stale_frames = 0;

    std::map<const RigidBody*, Rectangle> handles;
    std::vector<std::pair<const RigidBody*, bool>> removals;
    int forgotten = 0;
    int unit = 1;
    bool background = false;
    mutable std::vector<std::string> rich_texts;
};

class FakeScene : public BodyScene {
public:
    static constexpr int size = 200;
    static constexpr std::uint8_t background_index = 5;

    void queue_rebuild(RigidBody& body) override { rebuilds.push_back(&body); }
    void queue_paint(RigidBody& body) override { paints.push_back(&body); }
    void add_dirty_rect(const BoundingBox& box) override { dirty.push_back(box); }
    IndexedImage& screen_image() override { return screen; }
    const IndexedImage& background_image() const override { return background; }
    int laboratory_height() const override { return size; }
    void add_body_rect(int mark, RigidBody& body, const BoundingBox& box) override
    {
        body_rects.push_back({mark, &body, box});
    }
    void remove_body_rects(RigidBody& body) override { removed_rects.push_back(&body); }
    void unclamp(RigidBody& body) override
    {
        body.flags &= ~std::uint32_t{body_clamped};
        unclamped.push_back(&body);
    }
    void cancel_actions_referring_to(RigidBody& body) override { cancelled.push_back(&body); }
    BodyDocument* document() override { return doc; }
    BodyArray& bodies() override { return placed; }
    ContactList& contacts() override { return contact_list; }
    RigidBody* current_body() const override { return current; }
    TransferNote& transfer_note() override { return note; }
    void play_sound(const SoundEffect& sound) override { sounds.push_back(&sound); }
    RigidBody_Process* queue_process(RigidBody& body, ProcessQueue queue, int delay) override
    {
        processes.push_back({&body, queue, delay});
        // An opaque token: the body only keeps it to know a step is pending.
        return reinterpret_cast<RigidBody_Process*>(&processes.back());
    }
    void begin_group_drag(RigidBody& body, RigidBody* obstacle, const RigidBodyList& group, int, int, int,
                          int) override
    {
        group_drags.push_back({&body, obstacle, group.items});
    }

    // The bodies stay the test's: the array only borrows them.
    ~FakeScene() override { placed.clear(false); }

    struct BodyRect {
        int mark;
        const RigidBody* body;
        BoundingBox box;
    };
    IndexedImage screen{size, size, background_index, false};
    IndexedImage background{size, size, background_index, false};
    std::vector<const RigidBody*> rebuilds;
    std::vector<const RigidBody*> paints;
    std::vector<BoundingBox> dirty;
    std::vector<BodyRect> body_rects;
    std::vector<const RigidBody*> removed_rects;
    std::vector<const RigidBody*> unclamped;
    std::vector<const RigidBody*> cancelled;
    BodyDocument* doc = nullptr;

    struct ProcessRequest {
        const RigidBody* body;
        ProcessQueue queue;
        int delay;
    };
    struct GroupDrag {
        const RigidBody* body;
        const RigidBody* obstacle;
        std::vector<RigidBody*> group;
    };
    BodyArray placed{8};
    ContactList contact_list;
    RigidBody* current = nullptr;
    TransferNote note;
    std::vector<const SoundEffect*> sounds;
    std::deque<ProcessRequest> processes;
    std::vector<GroupDrag> group_drags;
};

// One square part of side `side` with its lower-left corner at (x, y), in the
// outline data form, ending with the given statement.
inline std::string square_part(int x, int y, int side, const std::string& ending)
{
    auto corner = [](int cx, int cy) {
        return "=Pnl " + std::to_string(cx) + " " + std::to_string(cy) + " " + std::to_string(cx) + " " +
               std::to_string(cy) + "\n";
    };
    return "NPcv 4\n" + corner(x, y) + corner(x + side, y) + corner(x + side, y + side) + corner(x, y + side) +
           ending + "\n";
}

// The statements after the parts, with =Slider 0 unless a slider block is given.
inline std::string body_tail(const std::string& slider = "=Slider 0\n")
{
    return "=Mass 45\n=Autoclamp 2\n=Clamps 1 2 18 19\n=Cog 10 8\n" + slider;
}

// The registry entries the prototype texts name: colours "black" and "red".
class BodyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chemistry::add_named_object("black", chemistry::NamedKind::colour, chemistry::colour_value(0x000000));
        chemistry::add_named_object("red", chemistry::NamedKind::colour, chemistry::colour_value(0x0000FF));
    }
    void TearDown() override
    {
        chemistry::free_named_objects();
        loading_scene = nullptr;
    }

    static std::unique_ptr<RigidBody> read_body(const std::string& text)
    {
        chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", text + "End\n"),
                               chemistry::DataFile::Mode::strict);
        auto body = std::make_unique<RigidBody>(in);
        EXPECT_EQ(in.read_identifier(), "End");
        return body;
    }

    // A prototype as the laboratory keeps it: flagged and registered by name.
    static std::unique_ptr<RigidBody> make_prototype(const std::string& name, const std::string& text)
    {
        auto body = read_body(text);
        body->name = name;
        body->flags |= body_prototype;
        chemistry::add_named_object(name, chemistry::NamedKind::prototype, chemistry::borrowed_value(body.get()));
        return body;
    }

    static std::string one_square() { return "Nprt 1\n" + square_part(0, 0, 20, "=Pat NULL\n=Col red") + body_tail(); }
};

}  // namespace kernel::test
