#pragma once
// Values the kernel's classes share: the bits of a body's flag word and the
// rectangle convention of body operations. The flag values are written into
// documents, so none may change.

#include <cstdint>

#include "kernel/geometry/bounding_box.h"

namespace kernel {

// The temperatures, in kelvin, and the masses, in grams, a document may hold:
// far beyond any flame or any apparatus.
inline constexpr double max_document_temperature = 1.0e5;
inline constexpr double max_document_mass = 1.0e7;
// The volumes, in cm³, and the surface areas, in cm², likewise: far beyond
// any vessel's or any solid's.
inline constexpr double max_document_volume = 1.0e7;
inline constexpr double max_document_area = 1.0e6;

// The bits of RigidBody::flags.
enum BodyFlag : std::uint32_t {
    body_unsettled = 0x1,
    body_falls = 0x2,
    body_pickable = 0x4,
    body_rotatable = 0x8,
    body_carried = 0x10,
    body_turning = 0x20,
    body_prototype = 0x40,
    body_clamped = 0x80,
    body_shows_contents = 0x100,
    body_placed = 0x200,
    body_has_contents = 0x400,
    body_framed = 0x800,
    body_bench_or_meter = 0x1000,
    body_neck_vessel = 0x2000,
    body_bench = 0x4000,
    body_wins_pick = 0x8000,
    body_container = 0x10000,
    body_wooden = 0x20000,
    body_insertable = 0x40000,
    body_water_tap = 0x80000,
    body_attached = 0x100000,
    body_cell = 0x200000,
    body_pipe_ends = 0x400000,
    body_sealed = 0x800000,
    body_gas_collector = 0x1000000,
    body_condenser = 0x2000000,
    body_without_parts = 0x4000000,
    body_dropper = 0x8000000,
    body_labelled_vessel = 0x10000000,
    body_syringe = 0x20000000,
    body_thermometer = 0x40000000,

    // What every constructor starts from: unsettled, falling, pickable, rotatable.
    body_initial = body_unsettled | body_falls | body_pickable | body_rotatable,
};

// The rectangle body operations answer: y grows upwards, so top is the larger y.
struct Rectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr Rectangle of(const BoundingBox& box) { return {box.min_x, box.max_y, box.max_x, box.min_y}; }
    // What a move that changed nothing answers; its union with any rectangle
    // is that rectangle.
    static constexpr Rectangle empty() { return {9999, -9999, -9999, 9999}; }
    friend constexpr bool operator==(const Rectangle&, const Rectangle&) = default;
};

constexpr Rectangle unite(const Rectangle& a, const Rectangle& b)
{
    return {a.left < b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
            a.bottom < b.bottom ? a.bottom : b.bottom};
}

}  // namespace kernel
