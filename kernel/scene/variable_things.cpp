// Set-up and teardown of the scene, its drawing-object lists and its array of
// mixtures.

#include "kernel/scene/variable_things.h"

#include <algorithm>

#include "chemistry/database/laboratory.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/fume_cupboard.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scheduler/scheduler.h"
#include "platform/messages.h"

namespace kernel {

// Shared by all scenes. While the prototype is null, initialise leaves the scene without a bench.
BenchDefinition laboratory_bench;

namespace {

// After the last object, from the tail, whose depth is not greater; else at
// the head. Equal depths keep the order in which they came.
template <class List, class Object>
void insert_by_depth(List& list, Object object, int depth)
{
    // The search runs backwards from the tail. With depths 1, 3, 3, 5 and a new 3, it steps over
    // the 5, stops at the second 3 and inserts between them. The depth comes in separately, so the
    // caller must read it before giving the object up.
    auto position = list.end();
    while (position != list.begin()) {
        const auto before = std::prev(position);
        if ((*before)->give_depth() <= depth)
            break;
        position = before;
    }
    list.insert(position, std::move(object));
}

}  // namespace

VariableThings* laboratory_of(const RigidBody& body)
{
    // The cast gives null both for a body with no scene and for a scene of another kind, so
    // callers must test the result.
    return dynamic_cast<VariableThings*>(body.scene);
}

VariableThings* scene_being_read()
{
    return dynamic_cast<VariableThings*>(loading_scene);
}

// document_ is never null: without a document it points at the shared null hooks, which lets
// hooks() dereference it unchecked.
VariableThings::VariableThings() : document_(&null_ui_hooks()) {}

VariableThings::~VariableThings()
{
    // The document may be gone already; what the bodies and overlays still
    // tell it on their way out goes nowhere.
    document_ = &null_ui_hooks();
    delete_bodies();
    // The scene owns these frames through unique pointers, yet they may also stand on the
    // foreground list. Releasing them first takes them off it, so the loop in
    // delete_foreground_objects cannot delete them a second time.
    selection_frame.reset();
    marked_frame.reset();
    drag_frame.reset();
    note_frame.reset();
    note_under_edit.reset();
    delete_foreground_objects();
}

void VariableThings::reset()
{
    document_ = &null_ui_hooks();
    // The size is taken from the laboratory, which must therefore exist before a scene is reset.
    width = chemistry::the_laboratory->width;
    height = chemistry::the_laboratory->height;
    current = nullptr;
    bench = nullptr;
    held_body = burette = bunsen = condenser = nullptr;
    lab_mouse = 1;
    drag_under_way = 0;
    drag_state[0] = drag_state[1] = 0;
    drag_group.clear();
    transfer = {};
    pick_point = {};
    press_point = grab_position = rotation_centre = last_pointer = frame_corner = {};
    lifted_bodies = std::make_unique<BodyArray>(first_body_capacity);
    placed = std::make_unique<BodyArray>(first_body_capacity);
    set_framed_body(nullptr);
    sound_player = std::make_unique<SoundPlayer>();
    sound_player->enable(1);
    sound_player->reset();
    // For a laboratory 640 wide and 480 high this passes 1, 1, 639 and 478.
    damaged_area = BoundingBox(1, 1, width - 1, height - 2);
    full_redraw = 1;
}

void VariableThings::initialise(UiHooks* owner, bool no_bench)
{
    // Must come first: it sets the width and height the images are made with, and it points
    // document_ at the null hooks, which would undo an owner assigned earlier.
    reset();
    document_ = owner ? owner : &null_ui_hooks();
    background_image_ = std::make_unique<IndexedImage>(width, height, background_fill, false);
    screen = std::make_unique<IndexedImage>(
        width, height, static_cast<std::uint8_t>(palette_manager.nearest_index(0xFFFFFF)), true);
    renew_atmosphere();
    if (FumeCupboard* cupboard = laboratory_fume_cupboard(); cupboard && cupboard->is_visible())
        add_background(std::make_unique<FumeCupboardBackdrop>(*cupboard));
    if (!no_bench && laboratory_bench.prototype) {
        if (!bench) {
            std::unique_ptr<RigidBody> made = laboratory_bench.prototype->clone(this);
            made->set_name("bench");
            // The bare pointer only marks which body is the bench. The placed array takes it over
            // below and deletes it with the other bodies.
            bench = made.release();
        }
        bench->set_position(laboratory_bench.position.x, laboratory_bench.position.y, 0);
        placed->add(bench);
        bench->set_placed(true);
    }
    // Objects may have registered before this screen existed, so they are drawn now, lowest depth
    // first.
    for (ForegroundObject* object : foreground_list)
        object->show(*screen);
}

void VariableThings::clear()
{
    hooks().restore_wait_cursor();
    // Bodies go while both images still exist, since they are erased on the way out. The screen
    // itself outlives this method and is freed in destroy_all.
    delete_bodies();
    background_image_.reset();
    background_list.clear();
    selection_frame.reset();
    marked_frame.reset();
    drag_frame.reset();
    note_frame.reset();
    note_under_edit.reset();
    delete_foreground_objects();
    // This array only points at mixtures. It is emptied before held_stuffs frees the ones the
    // scene owns, so it does not list a freed mixture.
    stuffs = {};
    held_stuffs.clear();
    lifted_bodies.reset();
    placed.reset();
    if (sound_player)
        sound_player->clear();
    sound_player.reset();
}

void VariableThings::destroy_all()
{
    clear();
    atmosphere.reset();
    screen.reset();
    // The document deletes its Scheduler once it is empty.
    if (Scheduler* scheduler = hooks().scheduler())
        scheduler->destroy_queues();
    dirty_rects.clear();
}

void VariableThings::delete_bodies()
{
    // The arrays unclamp and erase each body before deleting it, which needs
    // the images; nothing else may point at a body once it is gone.
    // The contacts name placed bodies by index and go with them.
    contact_list.clear();
    drag_group.clear();
    transfer = {};
    // Both arrays are null before initialise and after clear, so the destructor can run this again
    // after destroy_all.
    if (lifted_bodies)
        lifted_bodies->clear(true);
    if (placed)
        placed->clear(true);
    bench = nullptr;
    current = nullptr;
    framed_body = nullptr;
    held_body = burette = bunsen = condenser = nullptr;
    // These hold bare body pointers. Emptying them after the arrays also drops whatever was
    // entered while the bodies were being erased.
    rebuild_queue.clear();
    paint_queue.clear();
    body_rects.clear();
}

void VariableThings::delete_foreground_objects()
{
    // Only live objects are ever on the list: each leaves it when destroyed.
    // One at a time, since deleting one may take others with it.
    while (!foreground_list.empty()) {
        ForegroundObject* object = foreground_list.back();
        // The entry is removed before the object is deleted, and the tail is read afresh on each
        // pass, so objects that went along with an earlier one are not touched again.
        foreground_list.pop_back();
        object->registered = false;
        delete object;
    }
}

BodyDocument* VariableThings::document()
{
    // The null hooks are recognised by address and reported as no document.
    return document_ == &null_ui_hooks() ? nullptr : document_;
}

void VariableThings::renew_atmosphere()
{
    const chemistry::Atmosphere* laboratory_air = chemistry::the_laboratory->atmosphere.get();
    // The previous air is destroyed here, so a pointer obtained from room_air must not be kept
    // across a renewal.
    atmosphere = laboratory_air ? std::make_unique<chemistry::Atmosphere>(*laboratory_air, this) : nullptr;
}

void VariableThings::update_atmosphere()
{
    if (!atmosphere)
        return;
    atmosphere->ventilate();
    atmosphere->update_hazard();
}

std::string_view VariableThings::atmosphere_message() const
{
    if (!atmosphere || !atmosphere->message_text)
        return {};
    // The view copies no characters and is good only as long as the string behind message_text.
    return *atmosphere->message_text;
}

void VariableThings::add_foreground(ForegroundObject* object)
{
    if (!object)
        return;
    // No search for duplicates is made, so the object must not be on the list already.
    insert_by_depth(foreground_list, object, object->give_depth());
    object->registered = true;
}

bool VariableThings::holds_body(const RigidBody* body) const
{
    return body && ((placed && placed->index_of(body) >= 0) || (lifted_bodies && lifted_bodies->index_of(body) >= 0));
}

bool VariableThings::holds_foreground(const ForegroundObject* object) const
{
    return std::find(foreground_list.begin(), foreground_list.end(), object) != foreground_list.end();
}

void VariableThings::remove_foreground(ForegroundObject* object)
{
    // During a load an object may still be waiting on the incoming list, so both are searched. The
    // object is written to only once found; an unknown or null pointer changes nothing.
    for (std::vector<ForegroundObject*>* list : {&foreground_list, &incoming_foregrounds}) {
        const auto found = std::find(list->begin(), list->end(), object);
        if (found == list->end())
            continue;
        list->erase(found);
        object->registered = false;
        return;
    }
}

void VariableThings::add_background(std::unique_ptr<BackgroundObject> object)
{
    if (!object)
        return;
    // Read before the call, because the order in which arguments are evaluated is not fixed and
    // the object might already have been moved from.
    const int depth = object->give_depth();
    insert_by_depth(background_list, std::move(object), depth);
}

std::unique_ptr<BackgroundObject> VariableThings::remove_background(BackgroundObject* object)
{
    const auto found = std::find_if(background_list.begin(), background_list.end(),
                                    [object](const auto& held) { return held.get() == object; });
    if (found == background_list.end())
        return nullptr;
    // The image is gone after clear, while the list may still be in use. Clearing blanks the whole
    // box, including parts of other objects that overlap it.
    if (background_image_)
        background_image_->clear_box(object->give_bb());
    auto taken = std::move(*found);
    background_list.erase(found);
    return taken;
}

void VariableThings::hide_foreground()
{
    // Runs opposite to show_foreground and applies the same on-screen test, so the two passes
    // cover the same objects as long as none moves in between.
    for (auto object = foreground_list.rbegin(); object != foreground_list.rend(); ++object)
        if ((*object)->is_on_screen(width, height))
            (*object)->hide(*screen);
}

void VariableThings::show_foreground()
{
    for (ForegroundObject* object : foreground_list)
        if (object->is_on_screen(width, height))
            object->show(*screen);
}

void VariableThings::add_stuff(chemistry::Stuff* stuff)
{
    // Capacity is grown by hand: 5 at the first mixture, then 10, 20 and so on. The array does not
    // own what it points at.
    if (stuffs.size() == stuffs.capacity())
        stuffs.reserve(stuffs.capacity() == 0 ? first_stuff_capacity : 2 * stuffs.capacity());
    stuffs.push_back(stuff);
}

void VariableThings::remove_stuff_at(int index)
{
    // An index of −1, as stuff_index gives for an absent mixture, is ignored. A removal moves
    // later mixtures down by one, so indices kept from before no longer fit.
    if (index < 0 || index >= stuff_count())
        return;
    stuffs.erase(stuffs.begin() + index);
}

int VariableThings::stuff_index(const chemistry::Stuff* stuff, bool complain) const
{
    const auto found = std::find(stuffs.begin(), stuffs.end(), stuff);
    if (found != stuffs.end())
        return static_cast<int>(found - stuffs.begin());
    if (complain)
        fatal_error("Could not find Stuff (VariableThings::stuff_index())");
    return -1;
}

std::unique_ptr<chemistry::Stuff> VariableThings::claim_stuff(chemistry::Stuff* stuff)
{
    const auto found = std::find_if(held_stuffs.begin(), held_stuffs.end(),
                                    [stuff](const auto& held) { return held.get() == stuff; });
    if (found == held_stuffs.end())
        return nullptr;
    // Ownership is moved out before the erase, which then destroys only an empty pointer. The
    // mixture's entry in stuffs is left in place.
    auto claimed = std::move(*found);
    held_stuffs.erase(found);
    return claimed;
}

}  // namespace kernel
