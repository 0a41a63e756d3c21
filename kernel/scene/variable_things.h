#pragma once
// The scene of one document: everything of a simulation that changes while it
// runs. It owns the laboratory-sized screen and background images, the room
// air, the placed and lifted bodies (the bench among them) and the contacts
// between the placed ones, the background drawing objects, the redraw queues
// and dirty rectangles and the sound player, and keeps the foreground objects
// (which register themselves) and every mixture of the laboratory (which its
// contents enter). The document creates it, calls initialise at once, fills it
// from a document with load, and calls destroy_all before deleting it.
//
// Laboratory coordinates grow upwards; the view's window coordinates grow
// downwards, which invalidate_area converts.

#include <memory>
#include <vector>

#include "chemistry/mixture/atmosphere.h"
#include "chemistry/mixture/hosts.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/scene/background_object.h"
#include "kernel/bodies/body_array.h"
#include "kernel/bodies/body_hosts.h"
#include "kernel/geometry/bounding_box.h"
#include "kernel/bodies/contact_list.h"
#include "kernel/scene/foreground_object.h"
#include "kernel/image/indexed_image.h"
#include "kernel/scene/legend.h"
#include "kernel/bodies/rigid_body_list.h"
#include "kernel/scene/scene_bodies.h"
#include "kernel/bodies/sound.h"
#include "kernel/scene/ui_hooks.h"
#include "platform/archive.h"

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

// The two redraw queues: bodies whose image is rebuilt, bodies painted.
enum class RedrawQueue { rebuild, paint };

// The laboratory definition's bench: the prototype each scene's bench is
// cloned from (null until a definition has been read) and where it stands.
struct BenchDefinition {
    const RigidBody* prototype = nullptr;
    Point2D position;
};
extern BenchDefinition laboratory_bench;

// Set when a drag ends without placing its body, so that the stub search finds
// nothing until the next mouse press clears it.
extern bool stub_search_suspended;

class VariableThings final : public BodyScene, public SceneBodies, public chemistry::SceneHost {
public:
    // The palette index of the empty background.
    static constexpr std::uint8_t background_fill = 219;
    // Capacity of the mixture array when the first mixture arrives.
    static constexpr std::size_t first_stuff_capacity = 5;
    // Capacity of each body array of a new scene.
    static constexpr int first_body_capacity = 4;

    VariableThings();
    ~VariableThings() override;
    VariableThings(const VariableThings&) = delete;
    VariableThings& operator=(const VariableThings&) = delete;

    // Set-up and teardown.
    void reset();
    // A null document runs the scene on the null hooks. Without no_bench the
    // scene gets its bench, a clone of the laboratory's bench prototype.
    void initialise(UiHooks* document, bool no_bench);
    void clear();
    void destroy_all();

    UiHooks& hooks() const { return *document_; }
    int lab_width() const { return width; }
    int lab_height() const { return height; }
    IndexedImage* give_screen() const { return screen.get(); }
    IndexedImage* give_background_image() const { return background_image_.get(); }
    SoundPlayer* give_sound_player() const { return sound_player.get(); }

    // What a body and the tick ask of the scene.
    void queue_rebuild(RigidBody& body) override { queue_redraw(body, RedrawQueue::rebuild); }
    void queue_paint(RigidBody& body) override { queue_redraw(body, RedrawQueue::paint); }
    void add_dirty_rect(const BoundingBox& box) override;
    IndexedImage& screen_image() override { return *screen; }
    const IndexedImage& background_image() const override { return *background_image_; }
    int laboratory_height() const override { return height; }
    void add_body_rect(int tag, RigidBody& body, const BoundingBox& box) override;
    void remove_body_rects(RigidBody& body) override;
    // Forgets the body's clamping: the document's clamp list, its clamp
    // drawing (with a full redraw of where it was) and the clamped flag.
    void unclamp(RigidBody& body) override;
    // Through the document's Scheduler, until it finds none.
    void cancel_actions_referring_to(RigidBody& body) override;
    // Null while the scene runs on the null hooks.
    BodyDocument* document() override;
    BodyArray& bodies() override { return *placed; }
    ContactList& contacts() override { return contact_list; }
    RigidBody* current_body() const override { return current; }
    TransferNote& transfer_note() override { return transfer; }
    void play_sound(const SoundEffect& sound) override;
    RigidBody_Process* queue_process(RigidBody& body, ProcessQueue queue, int delay) override;
    // Lifts the group into the lifted array; the view frames it and makes it
    // follow the pointer.
    void begin_group_drag(RigidBody& body, RigidBody* obstacle, const RigidBodyList& group, int dx, int dy, int dx0,
                          int dy0) override;

    // The room air: a copy of the laboratory's, made anew on every advancing
    // tick; null when the laboratory has none.
    chemistry::Atmosphere* room_air() const override { return atmosphere.get(); }
    void renew_atmosphere() override;
    void update_atmosphere() override;
    std::string_view atmosphere_message() const override;

    // Bodies. Every pass over the bodies of the scene walks `bodies`.
    RigidBody* get_body(int index) const { return placed->get(index); }
    int body_index(const RigidBody& body) const { return placed->index_of(&body); }
    // Whether the body is one of the scene's placed or lifted bodies, told by
    // its address alone: one that went, or a read has not given the scene
    // yet, is not.
    bool holds_body(const RigidBody* body) const;
    BodyIterator iterate(std::uint32_t include, std::uint32_t exclude) const { return {*placed, include, exclude}; }
    BodyArray& lifted() { return *lifted_bodies; }
    RigidBody* give_bench() const { return bench; }
    void set_current_body(RigidBody* body);
    void clear_current_body() { current = nullptr; }
    bool has_drag_frame() const override { return drag_frame != nullptr; }
    void set_framed_body(RigidBody* body);
    // The body under (x, y): the smallest falling body hit, a vessel before any
    // other in the loose pass, a body that always wins the pick before all.
    void pick_at(int x, int y);
    // Lets go of the framed body, placing it or not.
    void end_drag(bool placed);
    // Removes the current body's group from the laboratory.
    void delete_selected();
    // Every pointer to a body leaving the laboratory held outside its array:
    // the queues, the scene's picks and drag state, the other bodies' resting
    // and attachment lists.
    void forget_body(const RigidBody& body);
    // The framed body's and the marked vessel's frames, hidden into the screen
    // image, the newer first.
    void hide_selection_frames();

    // Drawing objects. Both lists run in ascending depth; a new object goes
    // after those of equal depth.
    void add_foreground(ForegroundObject* object);
    void remove_foreground(ForegroundObject* object);
    const std::vector<ForegroundObject*>& foreground_objects() const { return foreground_list; }
    // Whether the object is on the foreground list, told by its address
    // alone: one already gone, or read and not yet taken, is not.
    bool holds_foreground(const ForegroundObject* object) const;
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
    // A document may name mixtures that no contents read with it took; the
    // scene keeps them (they stay in the array) until a holder claims one.
    // Null when the scene does not hold it.
    std::unique_ptr<chemistry::Stuff> claim_stuff(chemistry::Stuff* stuff);
    const std::vector<std::unique_ptr<chemistry::Stuff>>& unclaimed_stuffs() const { return held_stuffs; }

    // Redraw bookkeeping.
    void queue_redraw(RigidBody& body, RedrawQueue queue);
    void remove_from_queue(const RigidBody& body, RedrawQueue queue);
    const std::vector<RigidBody*>& queued(RedrawQueue queue) const;
    // Rebuilds the queued images, widest template first, insertable bodies
    // last.
    void rebuild_queued_images() override;
    // Paints the queued bodies, insertable ones last and on top.
    void paint_queued_bodies() override;
    void clear_redraw_queues() override;
    void flush_dirty_rects();
    const std::vector<std::unique_ptr<DirtyRect>>& dirty_rectangles() const { return dirty_rects; }
    const std::vector<std::unique_ptr<BodyRect>>& body_rectangles() const { return body_rects; }
    // Rebuilds the background image, copies the damaged area to the screen and
    // queues the bodies there for a rebuild and repaint.
    void redraw_all();
    void invalidate(const BoundingBox& box, bool update);
    void invalidate_area(int x0, int y0, int x1, int y1, bool update);
    // The window rectangle holding everything shown, inside the laboratory.
    WindowRect contents_box() const;
    void restore_wait_cursor() { hooks().restore_wait_cursor(); }

    // The document's archive of the scene.
    void store(platform::ArchiveWriter& out) const;
    // Reads into fresh containers and takes them only when the whole scene
    // has been read, so a damaged document leaves the scene as it was. Meant
    // for a scene fresh from initialise, as opening a document makes: the
    // drawing objects read join those it has. The document's reader ends with
    // require_all_taken, since a body only referred to (from an action or
    // another body's relations) would be freed with the reader.
    void load(platform::ArchiveReader& in);
    // After a load: the bodies take their transforms again, the overlays are
    // drawn and the sound player restarts.
    void relink();

    RigidBody* current = nullptr;
    RigidBody* framed_body = nullptr;
    // The body the laboratory view holds under the pointer.
    RigidBody* held_body = nullptr;
    // The scene's burette, burner and the condenser registered with the
    // scene; the toolbox and the apparatus set them, and each is forgotten
    // when its body goes.
    RigidBody* burette = nullptr;
    RigidBody* bunsen = nullptr;
    RigidBody* condenser = nullptr;
    // 1 unless the mouse is held in the graph view.
    int lab_mouse = 1;
    // Set by the laboratory view while a drag is under way.
    int drag_under_way = 0;
    // The laboratory view's drag state; cleared when a drag ends.
    int drag_state[2] = {0, 0};
    // The group a drag lifted, and the transfer a held vessel will offer.
    RigidBodyList drag_group;
    TransferNote transfer;
    // Where a body was picked up, where its grab point was last put, the
    // centre a turn goes about (set by the view), the pointer a turn last
    // followed, and the held body's corner for the view's frame.
    Point2D press_point;
    Point2D grab_position;
    Point2D rotation_centre;
    Point2D last_pointer;
    Point2D frame_corner;
    int full_redraw = 0;
    Point2D pick_point;
    // What redraw_all redraws: the laboratory's inside after reset, empty after
    // a full redraw.
    BoundingBox damaged_area;
    // The frames of the framed body and of the marked vessel, and the outline
    // the view drags; the view makes them, the scene owns them.
    std::unique_ptr<ForegroundObject> selection_frame;
    std::unique_ptr<ForegroundObject> marked_frame;
    std::unique_ptr<ForegroundObject> drag_frame;
    // A note taken off the background while it is moved or edited, and the
    // view's frame that stands in for it.
    std::unique_ptr<Legend> note_under_edit;
    std::unique_ptr<ForegroundObject> note_frame;

private:
    std::vector<RigidBody*>& queue_of(RedrawQueue queue);
    void delete_foreground_objects();
    void delete_bodies();

    UiHooks* document_;
    int width = 0;
    int height = 0;
    std::unique_ptr<IndexedImage> screen;
    std::unique_ptr<IndexedImage> background_image_;
    RigidBody* bench = nullptr;
    std::unique_ptr<chemistry::Atmosphere> atmosphere;
    std::unique_ptr<BodyArray> lifted_bodies;
    std::unique_ptr<BodyArray> placed;
    ContactList contact_list;
    std::vector<std::unique_ptr<BackgroundObject>> background_list;
    std::vector<chemistry::Stuff*> stuffs;
    std::vector<std::unique_ptr<chemistry::Stuff>> held_stuffs;
    std::vector<ForegroundObject*> foreground_list;
    // Foreground objects read by a load still under way. Their owners (a
    // pipe its rubber line) may delete them if the read fails, so they are
    // registered here until the scene takes them.
    std::vector<ForegroundObject*> incoming_foregrounds;
    std::vector<RigidBody*> rebuild_queue;
    std::vector<RigidBody*> paint_queue;
    std::vector<std::unique_ptr<DirtyRect>> dirty_rects;
    std::vector<std::unique_ptr<BodyRect>> body_rects;
    std::unique_ptr<SoundPlayer> sound_player;
};

// The laboratory scene the body is placed in; null for a prototype or a body
// of another kind of scene.
VariableThings* laboratory_of(const RigidBody& body);

// The scene being read when it is a whole scene, which drawing objects need;
// null otherwise.
VariableThings* scene_being_read();

}  // namespace kernel
