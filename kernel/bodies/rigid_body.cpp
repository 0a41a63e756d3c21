// Construction, cloning, placement and the pictures of rigid bodies.

#include "kernel/bodies/rigid_body.h"

#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "kernel/image/bitmap_resources.h"
#include "kernel/connections/stubs.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace kernel {

// Builds bodies in two stages and shows how they are placed. A prototype is parsed from the
// laboratory definition by a strict, ordered reader, and its outline boxes then give the template
// bounds and the anchor. Scene bodies are copied from a prototype with their own parts but a
// shared picture. Placement replaces the transform, recomputes the geometry and, for a placed body
// in a scene, queues a rebuild. The slider and powder pictures are program-wide globals, filled
// and emptied together through one table.
QV_IMPLEMENT_PERSISTENT(RigidBody, platform::Persistent, 1);

std::unique_ptr<IndexedImage> button_bitmap;
std::unique_ptr<IndexedImage> button_pressed_bitmap;
std::unique_ptr<IndexedImage> slider_v_bitmap;
std::unique_ptr<IndexedImage> slider_h_bitmap;
std::unique_ptr<IndexedImage> slider_vb_bitmap;
std::unique_ptr<IndexedImage> slider_hb_bitmap;
std::unique_ptr<IndexedImage> grains_bitmap;
std::unique_ptr<IndexedImage> fine_grains_bitmap;

Point2D grab_point;
BodyScene* loading_scene = nullptr;
// Plain pointers: the list does not own the bodies in it.
std::vector<RigidBody*> process_after_load;
const platform::Font* interface_font = &platform::default_font;

namespace {

struct SharedBitmap {
    const char* resource;
    // Points at the global pointer itself, so one loop can fill every picture and another can
    // empty it.
    std::unique_ptr<IndexedImage>* global;
    bool transparent_key;
};

const SharedBitmap shared_bitmaps[] = {
    {"qvbutton_bmp", &button_bitmap, false},    {"qvbuttonp_bmp", &button_pressed_bitmap, false},
    {"qvslv_bmp", &slider_v_bitmap, false},     {"qvslh_bmp", &slider_h_bitmap, false},
    {"qvslvb_bmp", &slider_vb_bitmap, false},   {"qvslhb_bmp", &slider_hb_bitmap, false},
    {"grains_bmp", &grains_bitmap, true},       {"finegrains_bmp", &fine_grains_bitmap, true},
};

}  // namespace

// During construction the virtual call reaches RigidBody's own update_geometry, not an override.
RigidBody::RigidBody() : temperature(chemistry::room_temperature)
{
    update_geometry();
}

RigidBody::RigidBody(chemistry::DataFile& in) : temperature(chemistry::room_temperature)
{
    in.expect_identifier("Nprt");
    const int n = in.read_int();
    if (n > max_body_parts)
        in.fatal_error("Too many parts");
    // A count of zero or less is accepted: part_count stays 0, the part loop is skipped and the
    // flag records the lack of an outline.
    if (n <= 0)
        flags |= body_without_parts;
    else
        part_count = n;
    for (int i = 0; i < part_count; ++i)
        read_part(in, i);

    in.expect_identifier("=Mass");
    mass = in.read_float();
    in.expect_identifier("=Autoclamp");
    autoclamp = in.read_int();
    in.expect_identifier("=Clamps");
    clamp_box = BoundingBox::read(in);
    // Depends on the mass just read: 100 g gives 53 J/K.
    heat_capacity = body_specific_heat * mass;
    in.expect_identifier("=Cog");
    cog_template = Point2D::read(in);
    read_slider(in);

    // By now bounds has been extended by every part, still in definition coordinates. The copy
    // must be taken before recompute_anchor, which reads template_bounds.
    template_bounds = bounds;
    recompute_anchor();
    // The qualified name spells out that only the base version runs; a derived class has not yet
    // read its own statements.
    RigidBody::update_geometry();
}

// Reads one outline with its fill and colour. The keyword after the curve picks the branch: "=Pat"
// looks up a pattern by name, "=Lines" reads a line count. The name is kept beside the pattern
// pointer, which the body does not own.
void RigidBody::read_part(chemistry::DataFile& in, int i)
{
    auto part = std::make_unique<PolyCurve>(in);
    if (!part->is_valid())
        in.fatal_error("Non valid polycurve");
    const std::string& ending = in.read_identifier();
    if (platform::iequals(ending, "=Pat")) {
        pattern_names[i] = in.read_constant_copy();
        patterns[i] = static_cast<const Pattern*>(in.find_named_object(pattern_names[i], chemistry::NamedKind::pattern));
        // One field serves the whole body, so the last part read decides its value.
        lines_part = 0;
    } else if (platform::iequals(ending, "=Lines")) {
        part->set_line_count(in.read_int());
        lines_part = 1;
    } else {
        in.fatal_error("Part does not end with =Pat or =Lines");
    }
    in.expect_identifier("=Col");
    const std::string colour_name = in.read_constant_copy();
    const auto* colour = static_cast<const std::uint32_t*>(in.find_named_object(colour_name, chemistry::NamedKind::colour));
    // "NULL" passes the registry silently, but a part must have a colour.
    if (!colour)
        in.fatal_error("Could not find named object %s", colour_name);
    part_colours[i] = *colour;
    // Must precede the move below, which leaves the local pointer empty.
    part->extend_rect(bounds);
    parts[i] = std::move(part);
}

void RigidBody::read_slider(chemistry::DataFile& in)
{
    in.expect_identifier("=Slider");
    slider_part = in.read_int();
    // Zero ends the statement, so no style, text, range or format may follow it. It also means
    // part 0 can never be the frame.
    if (slider_part == 0)
        return;
    // The slider's part is its frame; a part beyond the outline has no box.
    if (slider_part >= part_count)
        in.fatal_error("Slider part %d is not a part of the body", slider_part);
    in.expect_identifier("=Style");
    slider_style = in.read_int();
    in.expect_identifier("=Text");
    slider_text_low = in.read_string_copy();
    slider_text_high = in.read_string_copy();
    in.expect_identifier("=Range");
    slider_min = in.read_float();
    slider_max = in.read_float();
    in.expect_identifier("=Format");
    slider_format = in.read_string_copy();
    if (!is_slider_format(slider_format))
        in.fatal_error("Slider format must print one number: %s", slider_format);
    // The knob starts at the low end of the range.
    slider_value = slider_min;
}

// Members missing from this list start at their defaults, so a clone has no carried bodies,
// supports, parent, drops or stored heat. The prototype flag is masked out and the temperature
// starts at room temperature, whatever the prototype's is. A new field that clones should inherit
// must be added here.
RigidBody::RigidBody(BodyScene* scene, const RigidBody& prototype)
    : name(prototype.name),
      bounds(prototype.bounds),
      template_bounds(prototype.template_bounds),
      saved_bounds(prototype.saved_bounds),
      clamp_box(prototype.clamp_box),
      autoclamp(prototype.autoclamp),
      bottom_opening_part(prototype.bottom_opening_part),
      bottom_opening_edge(prototype.bottom_opening_edge),
      bottom_opening_point(prototype.bottom_opening_point),
      bottom_opening_template(prototype.bottom_opening_template),
      cog(prototype.cog),
      cog_template(prototype.cog_template),
      part_count(prototype.part_count),
      part_colours(prototype.part_colours),
      pattern_names(prototype.pattern_names),
      outline_colour(prototype.outline_colour),
      picture(prototype.picture),
      patterns(prototype.patterns),
      transform(prototype.transform),
      flags(prototype.flags & ~std::uint32_t{body_prototype}),
      angle(prototype.angle),
      reserved_b(prototype.reserved_b),
      mass(prototype.mass),
      temperature(chemistry::room_temperature),
      heat_capacity(prototype.heat_capacity),
      slider_part(prototype.slider_part),
      slider_style(prototype.slider_style),
      slider_text_low(prototype.slider_text_low),
      slider_text_high(prototype.slider_text_high),
      slider_min(prototype.slider_min),
      slider_max(prototype.slider_max),
      slider_value(prototype.slider_value),
      slider_format(prototype.slider_format),
      lines_part(prototype.lines_part),
      back_scale_count(prototype.back_scale_count),
      scene(scene)
{
    // Only the marks in use are copied; the rest keep their defaults.
    for (int i = 0; i < back_scale_count; ++i) {
        back_scale[i] = prototype.back_scale[i];
        back_scale_template[i] = prototype.back_scale_template[i];
    }
    // Each body needs its own curves because moving a body changes its parts, whereas patterns and
    // the picture are shared by pointer.
    for (int i = 0; i < part_count; ++i)
        parts[i] = std::make_unique<PolyCurve>(*prototype.parts[i]);
    if (prototype.stubs)
        stubs = prototype.stubs->copy_for(*this);
    if (prototype.bus_ends)
        bus_ends = prototype.bus_ends->copy_for(*this);
    recompute_anchor();
}

// Derived members are already gone here, so only the base state is released. The marker changes
// first, so that a liveness check made during the teardown sees a dead body.
RigidBody::~RigidBody()
{
    marker = dead_marker;
    stubs.reset();
    forget_stub_owner(*this);
    bus_ends.reset();
    drawing_mask.reset();
    image.reset();
    collision_mask.reset();
    // Only a scene's slider body is taken out of the document's handles; a prototype is skipped,
    // and the scene may have no document.
    if (slider_part > 0 && !(flags & body_prototype) && scene)
        if (BodyDocument* document = scene->document())
            document->remove_handle(*this, true);
    // Queued actions that name this body are cancelled before its memory goes.
    if (scene)
        scene->cancel_actions_referring_to(*this);
}

std::unique_ptr<RigidBody> RigidBody::clone(BodyScene* target) const
{
    return std::make_unique<RigidBody>(target, *this);
}

// Half the width and three quarters of the height of the template: maxima of 80 and 100 give (40,
// 75). Call it again whenever template_bounds changes.
void RigidBody::recompute_anchor()
{
    anchor = {template_bounds.max_x / 2, template_bounds.max_y * 3 / 4};
}

void RigidBody::set_position(int x, int y, Angle new_angle)
{
    Transform2D rotation;
    rotation.set_rotation({0, 0}, new_angle);
    Transform2D translation;
    translation.set_translation(x, y);
    // The order matters: with a half turn and (100, 50), the point (10, 0) goes to (-10, 0) and
    // then to (90, 50). Translating first would give (-110, -50).
    transform = rotation.compose(translation);
    angle = new_angle;
    // This is the program's single grab point, so placing any body overwrites it.
    grab_point = {bounds.max_x / 2, bounds.max_y / 2};
    update_geometry();
    if ((flags & body_placed) && scene)
        scene->queue_rebuild(*this);
}

// Leaves angle and grab_point untouched, unlike set_position.
void RigidBody::set_transform(const Transform2D& t)
{
    transform = t;
    update_geometry();
    if ((flags & body_placed) && scene)
        scene->queue_rebuild(*this);
}

void RigidBody::load_body_bitmap(std::string_view body_name)
{
    if (body_name.empty())
        fatal_error("No name for a body picture");
    name = body_name;
    // Returns before the reset, so the name changes but an existing picture stays.
    if (body_name == "probe")
        return;
    // Drops only this body's share; clones holding the same picture keep it.
    picture.reset();
    std::unique_ptr<IndexedImage> loaded;
    // The loader answers null on success and an error text otherwise, hence the negation. On
    // failure picture stays empty.
    if (!load_bmp_resource(name + "_bodybmp", loaded, true, false))
        picture = std::move(loaded);
}

void RigidBody::load_shared_bitmaps()
{
    for (const SharedBitmap& b : shared_bitmaps)
        if (const char* error = load_bmp_resource(b.resource, *b.global, b.transparent_key, false))
            fatal_error(error, b.resource);
}

void RigidBody::free_shared_bitmaps()
{
    // Afterwards the globals are null until load_shared_bitmaps runs again.
    for (const SharedBitmap& b : shared_bitmaps)
        b.global->reset();
}

}  // namespace kernel
