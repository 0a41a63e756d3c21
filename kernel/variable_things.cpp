#include "kernel/variable_things.h"

#include <algorithm>

#include "chemistry/laboratory.h"
#include "kernel/palette_manager.h"
#include "platform/messages.h"

namespace kernel {

VariableThings* loading_variable_things = nullptr;

namespace {

// After the last object, from the tail, whose depth is not greater; else at
// the head. Equal depths keep the order in which they came.
template <class List, class Object>
void insert_by_depth(List& list, Object object, int depth)
{
    auto position = list.end();
    while (position != list.begin()) {
        const auto before = std::prev(position);
        if ((*before)->give_depth() <= depth)
            break;
        position = before;
    }
    list.insert(position, std::move(object));
}

IndexedImage blank_background(int width, int height)
{
    return IndexedImage(width, height, VariableThings::background_fill, false);
}

// The scene being read, for the duration of one load.
class LoadingSceneScope {
public:
    explicit LoadingSceneScope(VariableThings* scene) : previous(loading_variable_things) { loading_variable_things = scene; }
    ~LoadingSceneScope() { loading_variable_things = previous; }
    LoadingSceneScope(const LoadingSceneScope&) = delete;
    LoadingSceneScope& operator=(const LoadingSceneScope&) = delete;

private:
    VariableThings* previous;
};

// A count of object references; each takes at least its four-byte tag.
constexpr std::size_t reference_bytes = 4;

}  // namespace

VariableThings::VariableThings() : document(&null_ui_hooks()) {}

VariableThings::~VariableThings()
{
    note_frame.reset();
    note_under_edit.reset();
    delete_foreground_objects();
}

void VariableThings::reset()
{
    document = &null_ui_hooks();
    width = chemistry::the_laboratory->width;
    height = chemistry::the_laboratory->height;
    current_body = nullptr;
    framed_body = nullptr;
    drag_state[0] = drag_state[1] = 0;
    pick_point = {};
    sound_player = std::make_unique<SoundPlayer>(this);
    sound_player->enable(1);
    sound_player->reset();
    damaged_area = BoundingBox(1, 1, width - 1, height - 2);
    full_redraw = 1;
}

void VariableThings::initialise(UiHooks* owner, bool)
{
    reset();
    document = owner ? owner : &null_ui_hooks();
    background_image = std::make_unique<IndexedImage>(blank_background(width, height));
    screen = std::make_unique<IndexedImage>(
        width, height, static_cast<std::uint8_t>(palette_manager.nearest_index(0xFFFFFF)), true);
    for (ForegroundObject* object : foreground_list)
        object->show(*screen);
}

void VariableThings::clear()
{
    hooks().restore_wait_cursor();
    current_body = nullptr;
    background_image.reset();
    background_list.clear();
    note_frame.reset();
    note_under_edit.reset();
    delete_foreground_objects();
    stuffs = {};
    if (sound_player)
        sound_player->clear();
    sound_player.reset();
}

void VariableThings::destroy_all()
{
    clear();
    screen.reset();
    dirty_rects.clear();
}

void VariableThings::delete_foreground_objects()
{
    // Only live objects are ever on the list: each leaves it when destroyed.
    // One at a time, since deleting one may take others with it.
    while (!foreground_list.empty()) {
        ForegroundObject* object = foreground_list.back();
        foreground_list.pop_back();
        object->registered = false;
        delete object;
    }
}

void VariableThings::add_foreground(ForegroundObject* object)
{
    if (!object)
        return;
    insert_by_depth(foreground_list, object, object->give_depth());
    object->registered = true;
}

void VariableThings::remove_foreground(ForegroundObject* object)
{
    const auto found = std::find(foreground_list.begin(), foreground_list.end(), object);
    if (found == foreground_list.end())
        return;
    foreground_list.erase(found);
    object->registered = false;
}

void VariableThings::add_background(std::unique_ptr<BackgroundObject> object)
{
    if (!object)
        return;
    const int depth = object->give_depth();
    insert_by_depth(background_list, std::move(object), depth);
}

std::unique_ptr<BackgroundObject> VariableThings::remove_background(BackgroundObject* object)
{
    const auto found = std::find_if(background_list.begin(), background_list.end(),
                                    [object](const auto& held) { return held.get() == object; });
    if (found == background_list.end())
        return nullptr;
    if (background_image)
        background_image->clear_box(object->give_bb());
    auto taken = std::move(*found);
    background_list.erase(found);
    return taken;
}

void VariableThings::hide_foreground()
{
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
    if (stuffs.size() == stuffs.capacity())
        stuffs.reserve(stuffs.capacity() == 0 ? first_stuff_capacity : 2 * stuffs.capacity());
    stuffs.push_back(stuff);
}

void VariableThings::remove_stuff_at(int index)
{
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

void VariableThings::add_dirty_rect(const BoundingBox& box)
{
    const BoundingBox clipped{std::max(box.min_x, 0), std::max(box.min_y, 0), std::min(box.max_x, width),
                              std::min(box.max_y, height - 1)};
    // Wholly outside the laboratory: nothing of it is ever shown.
    if (clipped.min_x > clipped.max_x || clipped.min_y > clipped.max_y)
        return;
    auto record = std::make_unique<DirtyRect>(clipped);
    // One pass from the head: a record the grown box meets later is absorbed,
    // one it passed before is not looked at again.
    for (auto held = dirty_rects.begin(); held != dirty_rects.end();) {
        if ((*held)->box.overlaps(record->box)) {
            record->box = bb_union(record->box, (*held)->box);
            held = dirty_rects.erase(held);
        } else {
            ++held;
        }
    }
    dirty_rects.push_back(std::move(record));
}

void VariableThings::flush_dirty_rects()
{
    for (const auto& record : dirty_rects)
        invalidate(record->box, false);
    dirty_rects.clear();
}

void VariableThings::add_body_rect(int tag, RigidBody* body, const BoundingBox& box)
{
    body_rects.push_back(std::make_unique<BodyRect>(BodyRect{tag, body, box}));
}

void VariableThings::remove_body_rects(const RigidBody* body)
{
    std::erase_if(body_rects, [body](const auto& record) { return record->body == body; });
}

void VariableThings::redraw_all()
{
    hooks().set_view_redraw(false);
    background_image = std::make_unique<IndexedImage>(blank_background(width, height));
    for (auto object = background_list.rbegin(); object != background_list.rend(); ++object)
        (*object)->draw(*background_image, (*object)->give_bb());
    if (screen)
        screen->copy_box_from(damaged_area, *background_image);
    hooks().set_view_redraw(true);
    invalidate(damaged_area, true);
    damaged_area.make_empty();
}

void VariableThings::invalidate(const BoundingBox& box, bool update)
{
    invalidate_area(box.min_x, box.max_y, box.max_x + 1, box.min_y, update);
}

void VariableThings::invalidate_area(int x0, int y0, int x1, int y1, bool update)
{
    if (!hooks().lab_view_visible())
        return;
    const int k = hooks().magnified() ? 2 : 1;
    const Point2D scroll = hooks().scroll_position();
    hooks().invalidate_window(k * x0 - scroll.x, (height - y0) * k - scroll.y, k * x1 - scroll.x + 1,
                              (height - y1) * k - scroll.y, update);
}

WindowRect VariableThings::contents_box() const
{
    BoundingBox all;
    for (const ForegroundObject* object : foreground_list)
        all = bb_union(all, object->give_rect());
    for (const auto& object : background_list)
        if (object->give_kind() != 0)
            all = bb_union(all, object->give_bb());
    WindowRect rect{all.min_x, height - all.max_y - 3, all.max_x, height - all.min_y - 3};
    // The rectangle is copied out of the screen image, so it must lie inside it.
    rect.left = std::clamp(rect.left, 0, width);
    rect.right = std::clamp(rect.right, rect.left, width);
    rect.top = std::clamp(rect.top, 0, height);
    rect.bottom = std::clamp(rect.bottom, rect.top, height);
    return rect;
}

void VariableThings::store(platform::ArchiveWriter& out) const
{
    out.write_i32(width);
    out.write_i32(height);
    std::vector<const BackgroundObject*> stored;
    for (const auto& object : background_list)
        if (!object->is_transient())
            stored.push_back(object.get());
    out.write_count(stored.size());
    for (const BackgroundObject* object : stored)
        out.write_object(object);
    out.write_count(foreground_list.size());
    for (const ForegroundObject* object : foreground_list)
        out.write_object(object);
}

void VariableThings::load(platform::ArchiveReader& in)
{
    const LoadingSceneScope scope(this);
    in.read_i32();
    in.read_i32();

    std::vector<std::unique_ptr<BackgroundObject>> backgrounds(in.read_count(reference_bytes));
    for (auto& object : backgrounds)
        if (!(object = in.take_object<BackgroundObject>()))
            in.fail("empty entry in the background list");

    std::vector<std::unique_ptr<ForegroundObject>> foregrounds(in.read_count(reference_bytes));
    for (auto& object : foregrounds)
        if (!(object = in.take_object<ForegroundObject>()))
            in.fail("empty entry in the foreground list");

    for (auto& object : backgrounds)
        background_list.push_back(std::move(object));
    for (auto& object : foregrounds) {
        object->registered = true;
        foreground_list.push_back(object.release());
    }
    relink();
}

void VariableThings::relink()
{
    if (screen)
        for (ForegroundObject* object : foreground_list)
            object->show(*screen);
    if (sound_player)
        sound_player->reset();
}

}  // namespace kernel
