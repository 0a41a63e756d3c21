#pragma once
// The scene of one document: everything of a simulation that changes while it
// runs. It owns the laboratory-sized screen and background images, the
// background drawing objects, the redraw bookkeeping and the sound player, and
// keeps the foreground objects (which register themselves) and every mixture of
// the laboratory (which its contents enter). The document creates it, calls
// initialise at once, fills it from a document with load, and calls
// destroy_all before deleting it.
//
// Laboratory coordinates grow upwards; the view's window coordinates grow
// downwards, which invalidate_area converts.

#include <memory>
#include <vector>

#include "kernel/background_object.h"
#include "kernel/bounding_box.h"
#include "kernel/foreground_object.h"
#include "kernel/indexed_image.h"
#include "kernel/legend.h"
#include "kernel/sound.h"
#include "kernel/ui_hooks.h"
#include "platform/archive.h"

namespace chemistry {
class Stuff;
}

namespace kernel {

class RigidBody;

// An area of the view to invalidate at the end of the tick.
struct DirtyRect {
    static constexpr int live_marker = 830220;
    static constexpr int dead_marker = 0x01020304;

    explicit DirtyRect(const BoundingBox& box) : box(box) {}
    ~DirtyRect() { alive = dead_marker; }
    DirtyRect(const DirtyRect&) = delete;
    DirtyRect& operator=(const DirtyRect&) = delete;

    BoundingBox box;
    int alive = live_marker;
};

// The rectangle a body covered when it was last painted.
struct BodyRect {
    int tag = 0;
    RigidBody* body = nullptr;
    BoundingBox box;
};

// A rectangle of the view's window, y down.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

class VariableThings {
public:
    // The palette index of the empty background.
    static constexpr std::uint8_t background_fill = 219;
    // Capacity of the mixture array when the first mixture arrives.
    static constexpr std::size_t first_stuff_capacity = 5;

    VariableThings();
    ~VariableThings();
    VariableThings(const VariableThings&) = delete;
    VariableThings& operator=(const VariableThings&) = delete;

    // Set-up and teardown.
    void reset();
    // A null document runs the scene on the null hooks.
    void initialise(UiHooks* document, bool no_bench);
    void clear();
    void destroy_all();

    UiHooks& hooks() const { return *document; }
    int lab_width() const { return width; }
    int lab_height() const { return height; }
    IndexedImage* give_screen() const { return screen.get(); }
    IndexedImage* give_background_image() const { return background_image.get(); }
    SoundPlayer* give_sound_player() const { return sound_player.get(); }

    // Drawing objects. Both lists run in ascending depth; a new object goes
    // after those of equal depth.
    void add_foreground(ForegroundObject* object);
    void remove_foreground(ForegroundObject* object);
    const std::vector<ForegroundObject*>& foreground_objects() const { return foreground_list; }
    void add_background(std::unique_ptr<BackgroundObject> object);
    // Clears the object's box in the background image and hands the object
    // back to the caller; null when it is not on the list.
    std::unique_ptr<BackgroundObject> remove_background(BackgroundObject* object);
    const std::vector<std::unique_ptr<BackgroundObject>>& background_objects() const { return background_list; }
    // The tick's two overlay passes: hidden from the highest depth down, shown
    // from the lowest up, so a higher depth lies on top.
    void hide_foreground();
    void show_foreground();

    // Every mixture of the laboratory, entered by the contents that own them.
    void add_stuff(chemistry::Stuff* stuff);
    void remove_stuff_at(int index);
    chemistry::Stuff* get_stuff(int index) const { return stuffs[static_cast<std::size_t>(index)]; }
    int stuff_count() const { return static_cast<int>(stuffs.size()); }
    std::size_t stuff_capacity() const { return stuffs.capacity(); }
    // −1 when absent; with complain set an absent mixture is fatal.
    int stuff_index(const chemistry::Stuff* stuff, bool complain) const;

    // Redraw bookkeeping.
    void add_dirty_rect(const BoundingBox& box);
    void flush_dirty_rects();
    const std::vector<std::unique_ptr<DirtyRect>>& dirty_rectangles() const { return dirty_rects; }
    void add_body_rect(int tag, RigidBody* body, const BoundingBox& box);
    void remove_body_rects(const RigidBody* body);
    const std::vector<std::unique_ptr<BodyRect>>& body_rectangles() const { return body_rects; }
    // Rebuilds the background image and copies the damaged area to the screen.
    void redraw_all();
    void invalidate(const BoundingBox& box, bool update);
    void invalidate_area(int x0, int y0, int x1, int y1, bool update);
    // The window rectangle holding everything shown, inside the laboratory.
    WindowRect contents_box() const;
    void restore_wait_cursor() { hooks().restore_wait_cursor(); }

    // The document's archive of the scene.
    void store(platform::ArchiveWriter& out) const;
    // Reads into fresh containers and takes them only when the whole scene
    // has been read, so a damaged document leaves the scene as it was.
    void load(platform::ArchiveReader& in);
    // After a load: draws the overlays and restarts the sound player.
    void relink();

    RigidBody* current_body = nullptr;
    RigidBody* framed_body = nullptr;
    // The laboratory view's drag state; cleared when a drag ends.
    int drag_state[2] = {0, 0};
    int full_redraw = 0;
    Point2D pick_point;
    // What redraw_all redraws: the laboratory's inside after reset, empty after
    // a full redraw.
    BoundingBox damaged_area;
    // A note taken off the background while it is moved or edited, and the
    // view's frame that stands in for it.
    std::unique_ptr<Legend> note_under_edit;
    std::unique_ptr<ForegroundObject> note_frame;

private:
    void delete_foreground_objects();

    UiHooks* document;
    int width = 0;
    int height = 0;
    std::unique_ptr<IndexedImage> screen;
    std::unique_ptr<IndexedImage> background_image;
    std::vector<std::unique_ptr<BackgroundObject>> background_list;
    std::vector<chemistry::Stuff*> stuffs;
    std::vector<ForegroundObject*> foreground_list;
    std::vector<std::unique_ptr<DirtyRect>> dirty_rects;
    std::vector<std::unique_ptr<BodyRect>> body_rects;
    std::unique_ptr<SoundPlayer> sound_player;
};

// The scene of the document being read: drawing objects read from it take it
// as their scene. Bodies take the BodyScene of the same read (loading_scene).
extern VariableThings* loading_variable_things;

}  // namespace kernel
