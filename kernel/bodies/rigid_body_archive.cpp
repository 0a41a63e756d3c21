// A body in a document: only its per-instance state is stored; the shape comes
// back from the current prototype of the same name.

#include <cmath>

#include "chemistry/database/named_objects.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/geometry/coordinate.h"
#include "kernel/scene/variable_things.h"
#include "platform/messages.h"

namespace kernel {

namespace {

constexpr double max_fall_speed = 1.0e6;
// Two turns either way, as a stub's direction.
constexpr std::int32_t max_stored_angle = 2 * 5760;
// The heat a body of the largest mass holds at the highest temperature, and
// more.
constexpr double max_body_heat = 1.0e13;
// Far beyond any slider's scale; its value is printed and drawn.
constexpr double max_slider_value = 1.0e9;
// The one bit of the flags word that names nothing.
constexpr std::uint32_t unused_body_bits = 0x80000000u;

void write_mark(platform::ArchiveWriter& out, const BackScaleMark& mark)
{
    out.write_i32(mark.colour_code);
    write_point(out, mark.from);
    write_point(out, mark.to);
}

BackScaleMark read_mark(platform::ArchiveReader& in)
{
    BackScaleMark mark;
    mark.colour_code = in.read_i32();
    mark.from = read_point(in);
    mark.to = read_point(in);
    return mark;
}

// Bodies only turn and move, within a laboratory a few thousand pixels wide;
// anything else would overflow the integer geometry or ask for a vast image.
Transform2D read_body_transform(platform::ArchiveReader& in)
{
    const Transform2D t = read_transform(in);
    for (double v : {t.a, t.b, t.c, t.d})
        if (!std::isfinite(v) || std::fabs(v) > 1.01)
            in.fail("Bad body transform");
    for (double v : {t.tx, t.ty})
        if (!std::isfinite(v) || std::fabs(v) > 1.0e5)
            in.fail("Bad body transform");
    return t;
}

const RigidBody& find_prototype(platform::ArchiveReader& in, const std::string& name)
{
    const chemistry::NamedObject* entry = chemistry::find_named_entry(name);
    if (!entry || entry->kind != chemistry::NamedKind::prototype)
        in.fail("The laboratory has no apparatus named " + name);
    return *static_cast<const RigidBody*>(entry->value.get());
}

}  // namespace

void RigidBody::store(platform::ArchiveWriter& out) const
{
    out.write_i32(back_scale_count);
    for (int i = 0; i < back_scale_count; ++i) {
        write_mark(out, back_scale[i]);
        write_mark(out, back_scale_template[i]);
    }
    out.write_i32(slider_part);
    out.write_i32(slider_style);
    out.write_string(slider_text_low);
    out.write_string(slider_text_high);
    out.write_double(slider_min);
    out.write_double(slider_max);
    out.write_double(slider_value);
    out.write_string(slider_format);
    out.write_string(name);
    out.write_string(entry_name);
    write_transform(out, transform);
    out.write_u32(flags);
    out.write_i32(angle);
    out.write_i32(lines_part);
    out.write_i32(reserved_a);
    out.write_i32(reserved_b);
    out.write_i32(tilt_flipped);
    out.write_i32(scorched);
    out.write_i32(reserved_c);
    out.write_double(fall_speed);
    write_bounding_box(out, bounds);
    write_point(out, knob_offset);
    out.write_double(mass);
    out.write_double(temperature);
    out.write_double(heat_capacity);
    out.write_double(heat);
    write_body_list(out, carried);
    write_body_list(out, supports);
    write_body_list(out, attached);
    out.write_object(parent);
    write_transform(out, relative_transform);
    // Each drop hanging on the body, where it hangs: it falls when the body
    // moves, after a load as before it.
    out.write_i32(drop_count);
    for (int i = 0; i < drop_count; ++i) {
        out.write_i32(drops[i].part);
        out.write_i32(drops[i].edge);
        out.write_i32(drops[i].at_start);
        out.write_object(drops[i].drop.get());
    }
    out.write_object(stubs.get());
    out.write_object(bus_ends.get());
}

void RigidBody::load(platform::ArchiveReader& in)
{
    marker = live_marker;
    if (!loading_scene)
        fatal_error("A body was read outside a document");
    scene = loading_scene;

    back_scale_count = in.read_i32();
    if (back_scale_count < 0 || back_scale_count > max_back_scale_marks)
        in.fail("Bad back-scale count of a body");
    for (int i = 0; i < back_scale_count; ++i) {
        back_scale[i] = read_mark(in);
        back_scale_template[i] = read_mark(in);
    }
    slider_part = in.read_i32();
    slider_style = in.read_i32();
    slider_text_low = in.read_string();
    slider_text_high = in.read_string();
    slider_min = read_double_within(in, -max_slider_value, max_slider_value, "Bad slider range of a body");
    slider_max = read_double_within(in, -max_slider_value, max_slider_value, "Bad slider range of a body");
    slider_value = read_double_within(in, -max_slider_value, max_slider_value, "Bad slider value of a body");
    slider_format = in.read_string();
    name = in.read_string();
    entry_name = in.read_string();
    transform = read_body_transform(in);
    flags = in.read_u32();
    // A body of a laboratory is never a prototype: a prototype keeps what it
    // refers to when it goes, so one read from a file would leave a probe's
    // channel or a bridge's cells behind it.
    if (flags & (body_prototype | unused_body_bits))
        in.fail("Bad flags of a body");
    angle = in.read_i32();
    // A turn adds to the angle before it is brought back into one turn.
    if (angle < -max_stored_angle || angle > max_stored_angle)
        in.fail("Bad angle of a body");
    lines_part = in.read_i32();
    reserved_a = in.read_i32();
    reserved_b = in.read_i32();
    tilt_flipped = in.read_i32();
    scorched = in.read_i32();
    reserved_c = in.read_i32();
    fall_speed = in.read_double();
    // Far beyond any fall inside the laboratory; the motion pass turns it
    // into whole pixels.
    if (!(std::fabs(fall_speed) <= max_fall_speed))
        in.fail("Bad fall speed of a body");
    bounds = read_bounding_box(in);
    knob_offset = read_point(in);
    mass = read_double_within(in, 0.0, max_document_mass, "Bad mass of a body");
    temperature = read_double_within(in, 0.0, max_document_temperature, "Bad temperature of a body");
    heat_capacity =
        read_double_within(in, 0.0, body_specific_heat * max_document_mass, "Bad heat capacity of a body");
    heat = read_double_within(in, -max_body_heat, max_body_heat, "Bad heat of a body");
    read_body_list(in, carried);
    read_body_list(in, supports);
    read_body_list(in, attached);
    carried.scene = supports.scene = attached.scene = scene;
    parent = in.read_object<RigidBody>();
    relative_transform = read_body_transform(in);
    load_drops(in);
    stubs = in.take_object<ConnectionPoints>();
    bus_ends = in.take_object<ConnectionPoints>();

    copy_shape_from(find_prototype(in, name));
    check_drops(in);
    knob_grabbed = 0;
    update_geometry();
    build_mask();
    // The knob belongs to the prototype's slider, which may differ from the
    // stored one when the laboratory definition changed.
    if (slider_part > 0)
        if (BodyDocument* document = scene->document())
            document->add_handle(give_slider_rect(), *this);
}

void RigidBody::load_drops(platform::ArchiveReader& in)
{
    const std::int32_t count = in.read_i32();
    if (count < 0 || count > max_body_drops)
        in.fail("Bad drop count of a body");
    for (int i = 0; i < count; ++i) {
        DropRecord record;
        record.part = in.read_i32();
        record.edge = in.read_i32();
        record.at_start = in.read_i32();
        std::unique_ptr<ForegroundObject> overlay = in.take_object<ForegroundObject>();
        auto* drop = dynamic_cast<Drop*>(overlay.get());
        if (!drop || drop->give_scene() != scene)
            in.fail("A body's drop is no drop of its scene");
        overlay.release();
        record.drop.reset(drop);
        // Owned here from now on, so that a failed read frees it once.
        drops[drop_count++] = std::move(record);
        drop->give_scene()->add_foreground(drop);
    }
}

void RigidBody::check_drops(const platform::ArchiveReader& in) const
{
    for (int i = 0; i < drop_count; ++i) {
        const DropRecord& record = drops[i];
        // A body without a bottom opening hangs its drop at no edge (−1, −1).
        const bool at_no_edge = record.part == -1 && record.edge == -1;
        const bool on_an_edge = record.part >= 0 && record.part < part_count && record.edge >= 0 &&
                                record.edge < parts[record.part]->edge_count();
        if (!(at_no_edge || on_an_edge) || record.at_start < 0 || record.at_start > 1)
            in.fail("A body's drop hangs on no edge of it");
        for (int j = 0; j < i; ++j)
            if (drops[j].part == record.part && drops[j].edge == record.edge)
                in.fail("Two drops hang on one edge of a body");
    }
}

void RigidBody::copy_shape_from(const RigidBody& prototype)
{
    name = prototype.name;
    lines_part = prototype.lines_part;
    bounds = prototype.bounds;
    template_bounds = prototype.template_bounds;
    recompute_anchor();
    clamp_box = prototype.clamp_box;
    bottom_opening_part = prototype.bottom_opening_part;
    bottom_opening_edge = prototype.bottom_opening_edge;
    bottom_opening_point = prototype.bottom_opening_point;
    bottom_opening_template = prototype.bottom_opening_template;
    part_count = prototype.part_count;
    for (int i = 0; i < max_body_parts; ++i) {
        parts[i] = i < part_count ? std::make_unique<PolyCurve>(*prototype.parts[i]) : nullptr;
        if (parts[i])
            parts[i]->extend_rect(bounds);
        part_colours[i] = prototype.part_colours[i];
        pattern_names[i] = prototype.pattern_names[i];
        patterns[i] = prototype.patterns[i];
    }
    autoclamp = prototype.autoclamp;
    cog = prototype.cog;
    cog_template = prototype.cog_template;
    outline_colour = prototype.outline_colour;
    slider_part = prototype.slider_part;
    slider_style = prototype.slider_style;
    slider_text_low = prototype.slider_text_low;
    slider_text_high = prototype.slider_text_high;
    slider_min = prototype.slider_min;
    slider_max = prototype.slider_max;
    slider_format = prototype.slider_format;
    if (name != "probe")
        load_body_bitmap(name);
    image.reset();
    drawing_mask.reset();
    knob_grabbed = 0;
}

}  // namespace kernel
