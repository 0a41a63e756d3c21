// The vessel's part of a document: after the RigidBody part, its inserted
// bodies and chunks, contents, openings, heat, colours and suspension.

#include <cmath>

#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/vessel.h"
#include "kernel/bodies/burning.h"

namespace apparatus {

namespace {

constexpr std::int32_t contents_changed_bit = 1;
constexpr std::int32_t exploded_bit = 2;

void write_opening(platform::ArchiveWriter& out, const Opening& o)
{
    for (const std::int32_t v : {o.angle_from, o.angle_to, o.part1, o.edge1, o.part2, o.edge2, o.open})
        out.write_i32(v);
}

Opening read_opening(platform::ArchiveReader& in)
{
    Opening o;
    for (std::int32_t* v : {&o.angle_from, &o.angle_to, &o.part1, &o.edge1, &o.part2, &o.edge2, &o.open})
        *v = in.read_i32();
    return o;
}

std::int32_t read_count(platform::ArchiveReader& in, std::int32_t most, const char* what)
{
    const std::int32_t n = in.read_i32();
    if (n < 0 || n > most)
        in.fail(what);
    return n;
}

}  // namespace

void Vessel::store(platform::ArchiveWriter& out) const
{
    RigidBody::store(out);
    out.write_i32(inserted_count);
    for (int i = 0; i < inserted_count; ++i)
        out.write_object(inserted_bodies[static_cast<std::size_t>(i)]);
    out.write_i32(chunk_count);
    for (int i = 0; i < chunk_count; ++i)
        out.write_object(chunks[static_cast<std::size_t>(i)]);
    out.write_object(nullptr);
    out.write_object(incomp.get());
    out.write_object(gas.get());
    out.write_i32(opening_count);
    for (int i = 0; i < opening_count; ++i)
        write_opening(out, openings[static_cast<std::size_t>(i)]);
    out.write_i32(splint_in_gas_);
    out.write_i32(splint_in_liquid);
    out.write_i32(reserved);
    out.write_i32(fill_marks);
    out.write_double(heat_loss_coefficient_);
    out.write_double(heat_capacity_);
    out.write_double(heat_content_);
    out.write_double(own_heat_capacity());
    out.write_object(burning);
    out.write_object(nullptr);
    out.write_double(capacity);
    for (const chemistry::Colour& colour : colours)
        colour.store(out);
    // What the mixture last reported for the drawing of its suspension.
    out.write_double(display_.clear_volume);
    out.write_double(display_.cloudy_volume);
    out.write_double(display_.settling_speed);
    for (const std::int32_t v : {display_.sediment_volume, std::int32_t{display_.solids_float},
                                 display_.particle_class, std::int32_t{display_.too_thick}, grain_offset_x,
                                 grain_offset_y})
        out.write_i32(v);
    out.write_i32((contents_changed ? contents_changed_bit : 0) | (exploded ? exploded_bit : 0));
}

void Vessel::load(platform::ArchiveReader& in)
{
    RigidBody::load(in);
    empty_shown_lists();
    inserted_count = read_count(in, most_inserted_entered, "Bad count of inserted bodies");
    for (int i = 0; i < inserted_count; ++i)
        inserted_bodies[static_cast<std::size_t>(i)] = in.read_object<kernel::RigidBody>();
    chunk_count = read_count(in, most_inserted_entered, "Bad count of chunks");
    for (int i = 0; i < chunk_count; ++i)
        chunks[static_cast<std::size_t>(i)] = in.read_object<kernel::ChunkBody>();
    // Cells are not in the laboratory yet.
    if (in.read_object<platform::Persistent>())
        in.fail("A vessel names an electrochemical cell");
    incomp = in.take_object<Incomp>();
    // Contents reached first through a queued action are still being read,
    // their owner not yet set: they name this vessel once they are done.
    if (incomp && !in.is_being_read(incomp.get()) && incomp->owner != this)
        in.fail("Liquid contents of another vessel");
    gas = in.take_object<kernel::GasHost>();
    if (gas && gas->vessel() != this)
        in.fail("A gas space of another vessel");
    check_openings(in);
    splint_in_gas_ = in.read_i32();
    splint_in_liquid = in.read_i32();
    reserved = in.read_i32();
    fill_marks = in.read_i32();
    load_heat(in);
    burning = in.take_object<kernel::Burning>().release();
    // The flame was on the foreground list while the vessel stood placed.
    if (burning && burning->on_list) {
        burning->on_list = 0;
        burning->join_foreground();
    }
    if (in.read_object<platform::Persistent>())
        in.fail("A vessel names a syringe");
    capacity = in.read_double();
    if (!std::isfinite(capacity) || capacity < 0.0)
        in.fail("Bad capacity of a vessel");
    load_colours(in);
    const std::int32_t bits = in.read_i32();
    contents_changed = bits & contents_changed_bit ? 1 : 0;
    // A vessel that exploded before it was saved can explode again.
    exploded = 0;
    if (is_labelled())
        flags |= kernel::body_shows_contents;
}

void Vessel::check_openings(platform::ArchiveReader& in)
{
    opening_count = read_count(in, max_openings, "Bad count of openings");
    openings = {};
    for (int i = 0; i < opening_count; ++i) {
        const Opening o = read_opening(in);
        for (const auto& [part, edge] : {std::pair{o.part1, o.edge1}, std::pair{o.part2, o.edge2}})
            if (part < 0 || part >= part_count || edge < 0 || edge >= give_edge_count(part))
                in.fail("An opening's rim point lies outside the outline");
        openings[static_cast<std::size_t>(i)] = o;
    }
}

void Vessel::load_heat(platform::ArchiveReader& in)
{
    heat_loss_coefficient_ = in.read_double();
    heat_capacity_ = in.read_double();
    heat_content_ = in.read_double();
    const double own = in.read_double();
    if (!std::isfinite(heat_loss_coefficient_) || !std::isfinite(heat_capacity_) || !(heat_capacity_ > 0.0) ||
        !std::isfinite(heat_content_) || !std::isfinite(own) || own < 0.0)
        in.fail("Bad heat of a vessel");
    RigidBody::heat_capacity = own;
}

void Vessel::load_colours(platform::ArchiveReader& in)
{
    std::array<chemistry::Colour, colour_slots> stored{};
    for (chemistry::Colour& colour : stored)
        colour.load(in);
    load_display(in);
    grain_offset_x = in.read_i32();
    grain_offset_y = in.read_i32();
    palette_slots = {};
    colours = {};
    for (int slot = 0; slot < 3; ++slot)
        set_palette_colour(slot, stored[static_cast<std::size_t>(slot)]);
    if (stored[1] != stored[3] || stored[2] != stored[4])
        for (int slot = 3; slot < colour_slots; ++slot)
            set_palette_colour(slot, stored[static_cast<std::size_t>(slot)]);
    colours = stored;
}

void Vessel::load_display(platform::ArchiveReader& in)
{
    // Volumes are picture pixels, which the vessel's picture bounds.
    constexpr double most_pixels = 1.0e7;
    chemistry::VesselDisplay read = display_;
    read.clear_volume = in.read_double();
    read.cloudy_volume = in.read_double();
    read.settling_speed = in.read_double();
    for (const double v : {read.clear_volume, read.cloudy_volume, read.settling_speed})
        if (!(v >= 0.0 && v <= most_pixels))
            in.fail("Bad suspension of a vessel");
    read.sediment_volume = in.read_i32();
    const std::int32_t floats = in.read_i32();
    read.particle_class = in.read_i32();
    const std::int32_t thick = in.read_i32();
    if (read.sediment_volume < 0 || read.sediment_volume > most_pixels || floats < 0 || floats > 1 ||
        read.particle_class < 0 || read.particle_class > 2 || thick < 0 || thick > 1)
        in.fail("Bad suspension of a vessel");
    read.solids_float = floats != 0;
    read.too_thick = thick != 0;
    display_ = read;
}

}  // namespace apparatus
