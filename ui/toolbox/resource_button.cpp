/*
 * Implements what the toolbox buttons share: reading their common statements, choosing their
 * state, drawing them, managing their bubbles and bringing finished bodies into the scene. A
 * button finds its pictures and prototype by name in the laboratory's table of named objects.
 * Drawing first refreshes the state from the scene and the chosen concentration, and hit testing
 * then relies on the state last set. For a new body, place_body checks the palette, positions the
 * body and gives up ownership, after which hand_to_scene either sets it down or starts a drag.
 */
#include "ui/toolbox/resource_button.h"

#include <charconv>

#include <QPainter>

#include "chemistry/database/data_file.h"
#include "chemistry/database/named_objects.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/bodies/rigid_body_list.h"
#include "kernel/bodies/sound.h"
#include "kernel/image/bitmap_resources.h"
#include "kernel/image/palette_manager.h"
#include "kernel/image/rich_text.h"
#include "kernel/scene/variable_things.h"
#include "ui/toolbox/toolbox_host.h"
#include "ui/views/lab_view.h"

namespace ui {

namespace {

constexpr std::string_view too_many_objects =
    "Too many objects. You must delete at least ten before you bring on any more.";

// Succeeds only when the whole text is one positive number: "022" gives 22, while "2x", "00", "-5"
// and an empty text give none.
std::optional<int> digits(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

// The cast is there only to reach bodies(); the scene is read and not changed. Empty slots in the
// array are skipped.
bool has_condenser(const kernel::VariableThings& scene)
{
    const kernel::BodyArray& placed = const_cast<kernel::VariableThings&>(scene).bodies();
    for (int i = 0; i < placed.count(); ++i)
        if (const kernel::RigidBody* body = placed.get(i); body && (body->flags & kernel::body_condenser))
            return true;
    return false;
}

bool has_burette(const kernel::VariableThings& scene)
{
    const kernel::BodyArray& placed = const_cast<kernel::VariableThings&>(scene).bodies();
    for (int i = 0; i < placed.count(); ++i)
        if (const kernel::RigidBody* body = placed.get(i); body && body->is_burette())
            return true;
    return false;
}

// A copy of the named picture with its background in the button face.
std::optional<kernel::IndexedImage> button_picture(const std::string& name, bool centre)
{
    // The kind must be checked before the cast below, because the table also holds objects of
    // other types, such as prototypes.
    const chemistry::NamedObject* entry = chemistry::find_named_entry(name);
    if (!entry || entry->kind != chemistry::NamedKind::bitmap)
        return std::nullopt;
    // Works on a copy because mark_button_face alters the image, and the named picture stays in
    // the laboratory's table for other uses.
    kernel::IndexedImage copy = *static_cast<const kernel::IndexedImage*>(entry->value.get());
    copy.mark_button_face(centre);
    return copy;
}

// The named picture with the key body pictures have; none when the
// laboratory has no such picture.
std::unique_ptr<kernel::IndexedImage> body_resource(const std::string& name)
{
    std::unique_ptr<kernel::IndexedImage> loaded;
    // A true result from load_bmp_resource means that loading failed.
    if (kernel::load_bmp_resource(name, loaded, true, false))
        return nullptr;
    return loaded;
}

}  // namespace

// "s22w180" gives height 22 and width 180. A zero in either place gives no size.
std::optional<ButtonSize> button_size(std::string_view picture_name)
{
    // "s" + two digits of height + "w" + three of width.
    if (picture_name.size() != 7 || picture_name[3] != 'w')
        return std::nullopt;
    const auto height = digits(picture_name.substr(1, 2));
    const auto width = digits(picture_name.substr(4, 3));
    if (!height || !width)
        return std::nullopt;
    return ButtonSize{*height, *width};
}

// Reads the statements common to the buttons, in fixed order; a derived button goes on from where
// this stops.
ResourceButton::ResourceButton(chemistry::DataFile& in)
{
    in.expect_identifier("=BPos");
    const chemistry::DataPoint at = in.read_point();
    position = {at.x, at.y};
    picture_name = in.read_string_copy();
    if (picture_name.size() > most_picture_name)
        in.fatal_error("Button picture name %s is too long", picture_name);
    // The size is not a statement of its own but comes from the picture's name, so a name that
    // cannot be parsed is a data error. The dereference below relies on fatal_error not returning.
    const auto parsed = button_size(picture_name);
    if (!parsed)
        in.fatal_error("Button picture name %s gives no size", picture_name);
    size = *parsed;
    in.expect_identifier("=Name");
    caption = in.read_string_copy();
    in.expect_identifier("=IPos");
    const chemistry::DataPoint icon_at = in.read_point();
    icon_position = {icon_at.x, icon_at.y};
    icon_name = in.read_string_copy();
    if (icon_name.size() > most_icon_name)
        in.fatal_error("Button icon name %s is too long", icon_name);
    in.expect_identifier("=Bubble");
    bubble = in.read_string_copy();
    if (const std::string error = kernel::rich_text_error(bubble); !error.empty())
        in.fatal_error("%s", error);
    in.expect_identifier("=Group");
    group = in.read_string_copy();
    in.expect_identifier("=ReagentType");
    reagent_type = in.read_string_copy();
}

// A name that belongs to something other than a prototype counts as not found, which keeps the
// cast valid.
const kernel::RigidBody* ResourceButton::find_prototype(std::string_view name)
{
    const chemistry::NamedObject* entry = chemistry::find_named_entry(name);
    if (!entry || entry->kind != chemistry::NamedKind::prototype)
        return nullptr;
    return static_cast<const kernel::RigidBody*>(entry->value.get());
}

// The prototype must already be in the laboratory when the button is read, so a wrong name shows
// up on loading and not at the first drag.
void ResourceButton::read_prototype_name(chemistry::DataFile& in)
{
    prototype_name = in.read_constant_copy();
    if (!find_prototype(prototype_name))
        in.fatal_error("No prototype %s for a toolbox button", prototype_name);
}

// For a prototype named "beaker" and option 0, "beakerp" is tried first and "beaker" is the
// fallback; with another option value "beaker" is used directly.
const kernel::RigidBody* ResourceButton::prototype_for(const ToolboxHost& host) const
{
    if (host.document_option_c() == 0)
        if (const kernel::RigidBody* older = find_prototype(prototype_name + "p"))
            return older;
    return find_prototype(prototype_name);
}

// Both edges count: a button at x 10 with width 180 accepts 10 to 190, the same 181 columns that
// draw uses for its clip test. A disabled button never matches.
bool ResourceButton::contains(kernel::Point2D p) const
{
    return state != disabled && p.x >= position.x && p.x <= position.x + size.width && p.y >= position.y &&
           p.y <= position.y + size.height;
}

void ResourceButton::set_pressed(bool on, ToolboxHost& view)
{
    state = on ? pressed : released;
    view.draw_button(*this);
}

// Besides returning the state, this stores it, and contains depends on it. The prototype name is
// tested first, so the concentration limit is not consulted for a condenser or burette.
ResourceButton::State ResourceButton::update_state(const kernel::VariableThings& scene, const ToolboxHost& host)
{
    if (prototype_name == "condenser" || prototype_name == "burette") {
        // One to a laboratory: once it has gone, another may come.
        if (prototype_name == "condenser" ? has_condenser(scene) : has_burette(scene))
            state = disabled;
        else if (state == disabled)
            state = released;
    } else if (maximum_concentration > 0.0) {
        // A maximum of 0 means no limit. With a maximum of 2.0, choosing 5.0 disables the button
        // and choosing 2.0 releases it again. A pressed button is left alone, so it does not
        // change under the user's finger.
        const bool beyond = host.chosen_concentration() > maximum_concentration;
        if (state == released && beyond)
            state = disabled;
        else if (state == disabled && !beyond)
            state = released;
    }
    // Comes last so that it overrides whatever the branches above decided.
    if (always_disabled)
        state = disabled;
    return state;
}

void ResourceButton::draw(QPainter& painter, const QPoint& scroll, const QRect& clip, const QFont& font,
                          const kernel::VariableThings& scene, const ToolboxHost& host)
{
    // Must come before the picture is chosen, since the picture, icon and caption below all depend
    // on the state.
    update_state(scene, host);
    const QPoint at = QPoint(position.x, position.y) - scroll;
    // A default-constructed QRect has a right edge of -1, so passing one draws the button without
    // a clip test.
    if (clip.right() >= 1 && !QRect(at, QSize(size.width + 1, size.height + 1)).intersects(clip))
        return;
    // A pressed button's icon and caption move one pixel right and down, while its background
    // picture stays in place.
    const QPoint press_offset = state == pressed ? QPoint(1, 1) : QPoint(0, 0);
    // A disabled button uses the "r" picture as well; only its icon and caption show the
    // difference.
    if (const auto picture = button_picture(picture_name + (state == pressed ? "p" : "r"), true))
        painter.drawImage(at, palette_image(*picture));
    // These two buttons are disabled just while their body is in the scene, and they keep their
    // icon then; other disabled buttons lose it.
    const bool keeps_icon = prototype_name == "condenser" || prototype_name == "burette";
    if (state != disabled || keeps_icon)
        if (const auto icon = button_picture(icon_name, false))
            painter.drawImage(at + QPoint(icon_position.x, icon_position.y) + press_offset, palette_image(*icon));
    if (caption.starts_with("Null"))
        return;
    painter.setFont(font);
    const QString text = QString::fromStdString(caption);
    const auto write = [&](QPoint corner, QColor colour) {
        painter.setPen(colour);
        painter.drawText(QRect(corner, QSize(size.width, size.height)), Qt::AlignLeft | Qt::AlignTop, text);
    };
    if (state == disabled) {
        // The white copy goes first, one pixel right and down, so that the grey text covers it and
        // leaves only a light edge.
        write(at + QPoint(21, 4), Qt::white);
        write(at + QPoint(20, 3), QColor(128, 128, 128));
    } else {
        write(at + QPoint(20, 3) + press_offset, Qt::black);
    }
}

// An id of 0 means no bubble is registered. Showing twice without hiding between would lose the
// first id, so callers must pair the calls, as ReagentGroup does with its shown flag.
void ResourceButton::set_tool_tip(bool show, int scroll_x, int scroll_y, ToolboxHost& host, bool split)
{
    if (!show) {
        if (tool_tip_id)
            host.remove_tool_tip(tool_tip_id);
        tool_tip_id = 0;
        return;
    }
    // The formula is the last parenthesis: the name before it may hold an
    // oxidation state, "Copper(II) oxide (CuO)".
    std::string text = bubble;
    // In "Copper(II) oxide (CuO)" the last " (" is at 16, so open becomes 17. The words are the
    // first 17 characters and the formula is the 3 characters from 18, "CuO", without the closing
    // parenthesis. If no space precedes a parenthesis, the first "(" is used; with none at all the
    // whole bubble is shown.
    std::size_t open = bubble.rfind(" (");
    open = open == std::string::npos ? bubble.find('(') : open + 1;
    if (split && open != std::string::npos) {
        if (host.bubbles_in_words())
            text = bubble.substr(0, open);
        else
            text = bubble.substr(open + 1, bubble.size() > open + 1 ? bubble.size() - open - 2 : 0);
    }
    // The position is on the toolbox page, while the tool tip is placed in the scrolled window.
    const int left = position.x - scroll_x;
    const int top = position.y - scroll_y;
    tool_tip_id = host.add_tool_tip(left, top, left + size.width, top + size.height, std::move(text));
}

// Exactly 50 free slots still allow a body; with 49 the user gets the message and nothing is
// built.
bool ResourceButton::room_for_a_body(ToolboxHost& host)
{
    if (kernel::palette_manager.count_free_slots() >= least_free_slots)
        return true;
    host.show_message(too_many_objects);
    return false;
}

// The body must be in the scene's list and marked as placed before it is tested for contact. If it
// touches another, it becomes the sole member of a drag group and its placed mark is taken back,
// so the user carries it on with the pointer.
void ResourceButton::hand_to_scene(kernel::RigidBody& body, kernel::VariableThings& scene)
{
    body.flags |= kernel::body_falls | kernel::body_pickable;
    body.flags &= ~static_cast<std::uint32_t>(kernel::body_without_parts);
    scene.bodies().add(&body);
    scene.set_current_body(&body);
    body.set_placed(true);
    body.flags &= ~static_cast<std::uint32_t>(kernel::body_unsettled);
    if (body.touches_other_body()) {
        kernel::RigidBodyList group;
        group.add(&body);
        scene.begin_group_drag(body, nullptr, group, 0, 0, 0, 0);
        scene.play_sound(kernel::snd_chink);
        body.set_placed(false);
    }
}

// The palette is checked first, while the unique_ptr still owns the body, so returning false
// destroys it and leaves the scene untouched.
bool ResourceButton::place_body(std::unique_ptr<kernel::RigidBody> body, int x, int y, int dx,
                                kernel::VariableThings& scene, ToolboxHost& host)
{
    if (!room_for_a_body(host))
        return false;
    body->set_name(prototype_name);
    body->scale_picture = body_resource(prototype_name + "_scalebmp");
    const kernel::Rectangle r = body->bounds_rectangle();
    // dx moves the body left of the pointer, and y is reduced by half the body's height: a top of
    // 40 and a bottom of 0 with the pointer at y 100 give 80.
    body->set_position(x - dx, y - (r.top - r.bottom) / 2, 0);
    // A tile's icon ("wtile") names by its first letter the picture of the
    // tile it brings; without that picture the tile is drawn from its parts.
    if (icon_name.size() == 5 && icon_name.ends_with("tile"))
        body->picture = body_resource(icon_name.substr(0, 1) + "btile_bodybmp");
    // The scene's list takes a plain pointer, so ownership is released before the hand-over;
    // otherwise the body would be destroyed on return while the scene still held it.
    kernel::RigidBody& placed = *body.release();
    hand_to_scene(placed, scene);
    // Built only after the name, pictures and position are set and the body has joined the scene.
    placed.build_image();
    return true;
}

}  // namespace ui
