#pragma once
// What a rigid body needs of the scene that owns it and of that scene's
// document. The scene (VariableThings) and the document implement these; a
// prototype has no scene, and a scene may have no document, so the kernel
// draws and deletes bodies headless.

#include <memory>
#include <string_view>
#include <vector>

#include "kernel/geometry/bounding_box.h"
#include "kernel/constants.h"
#include "kernel/image/indexed_image.h"
#include "kernel/image/rich_text.h"
#include "platform/text_raster.h"

namespace kernel {

class BodyArray;
class ContactList;
class RigidBody;
class RigidBodyList;
class RigidBody_Process;
class SoundEffect;

// Which of the Scheduler's queues a body's own step goes on.
enum class ProcessQueue {
    // Scheduler::schedule_delayed, after the delay in simulated milliseconds.
    delayed,
    // The current tick's queue.
    current,
    // The next tick's queue.
    next_tick,
};

// What the scene notes while a held vessel is dragged over another: the
// transfer the drop will offer.
struct TransferNote {
    int flag = 0;
    RigidBody* held = nullptr;
    RigidBody* receiving = nullptr;
};

// The document's side: the knob handles of sliders, its display settings and
// the labels' rich-text layout.
class BodyDocument {
public:
    virtual ~BodyDocument() = default;

    // The handle manager's knob handles (HandleManager::add_handle,
    // remove_handle and the forgetting of its active handle).
    virtual void add_handle(const Rectangle& knob, RigidBody& body) = 0;
    virtual void remove_handle(RigidBody& body, bool forget_active) = 0;
    virtual void forget_active_handle() = 0;

    // 0 kelvin, 1 degrees Celsius, any other value degrees Fahrenheit.
    virtual int temperature_unit() const = 0;
    // 0 keeps the substitution colours of body pictures.
    virtual bool show_background() const = 0;

    // The text laid out in the rich-text notation with the label fonts.
    virtual std::unique_ptr<RichText> make_rich_text(std::string_view text) const = 0;

    // HandleManager::move_handle: the body's knob handle follows its body.
    virtual void move_handle(RigidBody& body, int dx, int dy) = 0;
    // The vessel whose readings the document shows, or null; a move of it
    // makes the document rebuild its marked frame (marked_frame_stale).
    virtual RigidBody* marked_vessel() const = 0;
    virtual void mark_frame_stale() = 0;
};

// The scene's side: its images, redraw queues and dirty rectangles.
class BodyScene {
public:
    virtual ~BodyScene() = default;

    // VariableThings::queue_redraw on the rebuild and the paint queue.
    virtual void queue_rebuild(RigidBody& body) = 0;
    virtual void queue_paint(RigidBody& body) = 0;
    virtual void add_dirty_rect(const BoundingBox& box) = 0;

    virtual IndexedImage& screen_image() = 0;
    virtual const IndexedImage& background_image() const = 0;
    virtual int laboratory_height() const = 0;

    // A chunk's painted box in screen orientation, with the int it takes from
    // its species; and forgetting every such record of a body.
    virtual void add_body_rect(int chunk_mark, RigidBody& body, const BoundingBox& screen_box) = 0;
    virtual void remove_body_rects(RigidBody& body) = 0;

    // Releases a clamped body before its array deletes it (the body's unclamp:
    // the document's clamp list, the clamp drawing, the sound).
    virtual void unclamp(RigidBody& body) = 0;
    // Scheduler::cancel_action_referring_to until it answers 0, when the
    // document has a Scheduler.
    virtual void cancel_actions_referring_to(RigidBody& body) = 0;

    // Null when the scene belongs to no document.
    virtual BodyDocument* document() = 0;

    // The placed bodies (contacts name them by their index here) and the
    // contacts between them.
    virtual BodyArray& bodies() = 0;
    virtual ContactList& contacts() = 0;
    // The body under the mouse, or null.
    virtual RigidBody* current_body() const = 0;
    virtual TransferNote& transfer_note() = 0;
    // Through the scene's sound player.
    virtual void play_sound(const SoundEffect& sound) = 0;

    // Creates the body's RigidBody_Process (with this scene) and queues it on
    // the document's Scheduler; null, queueing nothing, when there is no
    // Scheduler.
    virtual RigidBody_Process* queue_process(RigidBody& body, ProcessQueue queue, int delay) = 0;
    // RigidBody::begin_group_drag: a held body ran into the obstacle (or null),
    // and the group lifts into the scene's lifted array to follow the pointer.
    // The group's contacts are gone by then, so no contact names an index its
    // bodies leave behind.
    virtual void begin_group_drag(RigidBody& body, RigidBody* obstacle, const RigidBodyList& group, int dx, int dy,
                                  int dx0, int dy0) = 0;
};

// The scene of the document whose archive is being read; every body, drawing
// object and connection read from it joins that scene. Set by the scene's load
// (and by the document's reader) around the read.
extern BodyScene* loading_scene;

// Bodies read from a document that step on their own: a reader whose body
// steps joins it, and once the whole scene has been read each is told
// (`RigidBody::after_load`, by queue_process_after_load) and gets its first
// step on the next tick, so none runs before the bodies it refers to exist.
extern std::vector<RigidBody*> process_after_load;
void queue_process_after_load();

// The main frame's interface font, in which slider captions are drawn; the
// default font until the main frame sets it.
extern const platform::Font* interface_font;

}  // namespace kernel
