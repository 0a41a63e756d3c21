// How a rod looks: its outline filled in three zones whose indices the palette
// slots turn into the mixed colours of the layers, the highlight's light and
// dark shades, the spark where the highlight turns, and the flame along its
// top while it burns.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "apparatus/overlays/markers.h"
#include "apparatus/solids/lump.h"
#include "kernel/bodies/burning.h"
#include "kernel/image/palette_indices.h"
#include "kernel/image/palette_manager.h"
#include "kernel/image/bitmap_resources.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/body_actions.h"
#include "kernel/scheduler/scheduler.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

namespace index = kernel::palette_index;

// Zone indices while the picture is built; each zone's light and dark shades
// follow its base, so the highlight's adding lines give them.
constexpr std::uint8_t first_zone_index = 211;
constexpr std::uint8_t clean_zone = 211;
constexpr std::uint8_t submerged_zone = 214;
constexpr std::uint8_t wetted_zone = 217;
constexpr std::uint8_t last_zone_index = 219;
constexpr std::uint8_t outline_zone = 219;
constexpr int submerged_slots = 3;
constexpr int wetted_slots = 6;

// Outward normals of the highlight's edges, in sixteenths of a degree: the
// light comes from the upper left.
constexpr int lit_above = 800;
constexpr int lit_below = 3520;
constexpr int dark_below = 640;
constexpr int dark_above = 3680;
// Where the lit side turns from the top to the left the spark sits.
constexpr int spark_turn_from = 2112;
constexpr int spark_turn_to = 2208;
constexpr int half_turn = 2880;
constexpr int solid_line = 2000;

constexpr int flame_slot = 9;
constexpr int near_flame_slot = 10;
constexpr double near_flame_dilution = 0.0001;
constexpr int flame_height = 14;
constexpr int flame_taper = 9;

constexpr int spark_levels = 4;
std::array<std::unique_ptr<kernel::IndexedImage>, spark_levels> spark_pictures;

// The rod makes its spark again from its picture after a load, so the scene
// does not store it.
class LumpSpark final : public FGHighlight {
public:
    using FGHighlight::FGHighlight;
    bool stored_with_scene() const override { return false; }
};

int normal_of(const kernel::PolyEdge& edge) { return edge.angle.normalised(); }

// The line up to, not including, its last point, so that where two edges meet
// the corner is raised once.
void draw_open_line(kernel::IndexedImage& target, kernel::Point2D from, kernel::Point2D to, std::uint8_t colour)
{
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (dx == 0 && dy == 0)
        return;
    auto rounded_share = [](int part, int of, int whole) {
        const double v = static_cast<double>(part) * whole / of;
        return static_cast<int>(std::lround(v));
    };
    kernel::Point2D last = from;
    if (std::abs(dx) >= std::abs(dy)) {
        last.x = to.x - (dx > 0 ? 1 : -1);
        last.y = from.y + rounded_share(last.x - from.x, dx, dy);
    } else {
        last.y = to.y - (dy > 0 ? 1 : -1);
        last.x = from.x + rounded_share(last.y - from.y, dy, dx);
    }
    target.draw_line(from.x, from.y, last.x, last.y, colour, 1, solid_line);
}

bool is_single_zone(int wet_state) { return wet_state == 1 || wet_state == 2 || wet_state == 4; }

void on_list(kernel::VariableThings& lab, kernel::ForegroundObject& object, bool on)
{
    const auto& list = lab.foreground_objects();
    const bool listed = std::find(list.begin(), list.end(), &object) != list.end();
    if (on && !listed)
        lab.add_foreground(&object);
    else if (!on && listed)
        lab.remove_foreground(&object);
}

}  // namespace

void Lump::load_spark_bitmaps()
{
    for (int i = 0; i < spark_levels; ++i) {
        const std::string name = "spark" + std::to_string(i) + "_bmp";
        std::unique_ptr<kernel::IndexedImage> loaded;
        if (const char* problem = kernel::load_bmp_resource(name, loaded, true, false))
            fatal_error(problem, name);
        spark_pictures[static_cast<std::size_t>(i)] = std::move(loaded);
    }
}

void Lump::free_spark_bitmaps()
{
    for (auto& picture : spark_pictures)
        picture.reset();
}

const kernel::IndexedImage* Lump::spark_picture(int level)
{
    if (level < 1 || level > spark_levels)
        return nullptr;
    return spark_pictures[static_cast<std::size_t>(level - 1)].get();
}

void Lump::set_palette_colour(int i, chemistry::PackedColour colour)
{
    std::uint8_t& slot = lump_palette_slots[static_cast<std::size_t>(i)];
    if (colour == 0) {
        if (slot)
            kernel::palette_manager.free_slot(slot);
        slot = 0;
        return;
    }
    if (!slot)
        slot = static_cast<std::uint8_t>(kernel::palette_manager.allocate_slot());
    kernel::palette_manager.set_slot_colour(slot, colour);
}

void Lump::free_palette_slots()
{
    for (int i = 0; i < palette_slot_count; ++i)
        set_palette_colour(i, 0);
}

void Lump::set_layer_slots(int first, const CoatingList& layer)
{
    set_palette_colour(first, layer.layer_colour);
    set_palette_colour(first + 1, layer.light_colour);
    set_palette_colour(first + 2, layer.dark_colour);
}

void Lump::build_outline_image()
{
    shift_to(0, 0);
    image = std::make_unique<kernel::IndexedImage>(bounds.max_x - bounds.min_x + 1, bounds.max_y - bounds.min_y + 1,
                                                   index::transparent, false);
    for (int i = 0; i < part_count; ++i)
        if (parts[i])
            image->fill_polycurve(*parts[i], outline_zone, clean_zone, nullptr);
    shift_back(0, 0);
}

void Lump::build_image()
{
    // The rebuild is what the pending step would have asked for.
    if (pending_process) {
        kernel::VariableThings* lab = kernel::laboratory_of(*this);
        if (kernel::Scheduler* scheduler = lab ? lab->hooks().scheduler() : nullptr)
            scheduler->cancel_action(pending_process);
        pending_process = nullptr;
    }
    build_outline_image();
    if (!is_single_zone(wet_state)) {
        kernel::IndexedImage& picture = *image;
        const int width = picture.width();
        const int height = picture.height();
        // Rows 0 … submerged_top lie under the surface.
        int submerged_top = -1;
        if (wet_state & submerged_bit) {
            submerged_top = std::min(crossings[0].y - bounds.min_y, height - 1);
            for (int y = 0; y <= submerged_top; ++y)
                for (int x = 0; x < width; ++x)
                    if (picture.get_pixel(x, y) == clean_zone)
                        picture.put_pixel(x, y, submerged_zone);
        }
        auto wet_column = [&](int x, int from, int to) {
            for (int y = std::max(from, submerged_top + 1); y <= std::min(to, height - 1); ++y)
                if (picture.get_pixel(x, y) == clean_zone)
                    picture.put_pixel(x, y, wetted_zone);
        };
        if ((wet_state & clean_bit) && (wet_state & wetted_bit)) {
            const kernel::Point2D c{crossings[2].x - bounds.min_x, crossings[2].y - bounds.min_y};
            const kernel::Point2D d{crossings[3].x - bounds.min_x, crossings[3].y - bounds.min_y};
            for (int x = 0; x < width; ++x) {
                if (c.x == d.x) {
                    if ((c.y < d.y && x >= c.x) || (c.y >= d.y && x <= c.x))
                        wet_column(x, 0, height - 1);
                    continue;
                }
                // The high-water line through C and D, stepped in 16.16 from C.
                const std::int64_t step = (static_cast<std::int64_t>(d.y - c.y) << 16) / (d.x - c.x);
                const int line = c.y + static_cast<int>((step * (x - c.x) + (1 << 15)) >> 16);
                if (c.x < d.x)
                    wet_column(x, 0, line);
                else
                    wet_column(x, line, height - 1);
            }
        } else if (wet_state & wetted_bit) {
            for (int x = 0; x < width; ++x)
                wet_column(x, 0, height - 1);
        }
    }
    colour_image();
}

void Lump::colour_image()
{
    if (!image)
        return;
    const bool single = is_single_zone(wet_state);
    if (wet_state & clean_bit) {
        clean_layer.update_colours();
        set_layer_slots(0, clean_layer);
    }
    // A single zone's pixels are the never-wetted indices, whatever layer
    // covers them.
    if (wet_state & submerged_bit) {
        submerged_layer.update_colours();
        set_layer_slots(single ? 0 : submerged_slots, submerged_layer);
    }
    if (wet_state & wetted_bit) {
        wet_layer.update_colours();
        set_layer_slots(single ? 0 : wetted_slots, wet_layer);
    }
    kernel::Point2D spark_point;
    int kind = 0;
    draw_highlight(*image, spark_point, kind);
    if (single)
        kind = kind < 1 ? 0 : wet_state;
    if (kind > 0) {
        const CoatingList& layer = kind == submerged_bit ? submerged_layer : kind == clean_bit ? clean_layer : wet_layer;
        if (layer.shine_level > 0)
            place_spark({bounds.min_x + spark_point.x, bounds.min_y + spark_point.y}, layer.shine_level);
    }
    kernel::IndexedImage& picture = *image;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint8_t v = picture.get_pixel(x, y);
            if (v >= first_zone_index && v <= last_zone_index)
                picture.put_pixel(x, y, lump_palette_slots[static_cast<std::size_t>(v - first_zone_index)]);
        }
}

void Lump::place_spark(kernel::Point2D at, int level)
{
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    if (!lab)
        return;
    const kernel::IndexedImage* shown = spark_picture(level);
    if (!spark) {
        spark = new LumpSpark(lab, at.x, at.y, shown);
        on_list(*lab, *spark, (flags & kernel::body_placed) != 0);
        return;
    }
    spark->centre_on(at);
    spark->set_image(shown);
}

void Lump::draw_highlight(kernel::IndexedImage& target, kernel::Point2D& spark_point, int& kind) const
{
    kind = 0;
    if (!highlight || !highlight->is_valid())
        return;
    kernel::PolyCurve lit(*highlight);
    kernel::BoundingBox ignored;
    ignored.make_empty();
    lit.transform(transform, ignored);
    lit.translate(-bounds.min_x, -bounds.min_y);
    bool spark_set = false;
    const int edges = lit.edge_count();
    for (int i = 0; i < edges; ++i) {
        const kernel::PolyEdge& edge = lit.edge(i);
        const int a = normal_of(edge);
        const kernel::Point2D from = edge.lab_second_point;
        const kernel::Point2D to = edge.lab_next_second_point;
        if (a > lit_above && a < lit_below) {
            draw_open_line(target, from, to, index::add_one);
            if (spark_set)
                continue;
            if (a >= spark_turn_from && a <= spark_turn_to) {
                // From the edge's end towards its start as the normal turns.
                const std::int64_t t = (static_cast<std::int64_t>(a - spark_turn_from) << 16) /
                                       (spark_turn_to - spark_turn_from);
                auto along = [&](int end, int start) {
                    return end + static_cast<int>((t * (start - end) + (1 << 15)) >> 16);
                };
                spark_point = {along(to.x, from.x), along(to.y, from.y)};
                spark_set = true;
            } else if (a < spark_turn_from && normal_of(lit.edge((i + 1) % edges)) > spark_turn_to) {
                spark_point = to;
                spark_set = true;
            }
            if (spark_set)
                kind = zone_kind_at(spark_point.x, spark_point.y);
        } else if (a < dark_below || a > dark_above) {
            draw_open_line(target, from, to, index::add_two);
        }
    }
}

int Lump::zone_kind_at(int x, int y) const
{
    auto index_at = [&](int px, int py) -> int {
        if (!image || px < 0 || py < 0 || px >= image->width() || py >= image->height())
            return index::transparent;
        return image->get_pixel(px, py);
    };
    auto outside = [](int v) { return v <= index::default_key || v == index::transparent; };
    int v = index_at(x, y);
    if (outside(v)) {
        constexpr std::array<kernel::Point2D, 4> around{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
        for (const kernel::Point2D d : around)
            if (const int next = index_at(x + d.x, y + d.y); !outside(next)) {
                v = next;
                break;
            }
    }
    if (v >= submerged_zone && v < wetted_zone)
        return submerged_bit;
    if (v >= wetted_zone && v <= last_zone_index)
        return wetted_bit;
    return clean_bit;
}

void Lump::set_burning(const chemistry::Colour& colour)
{
    if (colour == chemistry::Colour(chemistry::ColourPreset::black)) {
        set_palette_colour(flame_slot, 0);
        set_palette_colour(near_flame_slot, 0);
        delete burning;
        burning = nullptr;
        return;
    }
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    if (!lab)
        return;
    if (!burning) {
        burning = new kernel::Burning(lab);
        if (!(flags & kernel::body_placed))
            burning->leave_foreground();
    }
    set_palette_colour(flame_slot, colour.packed());
    set_palette_colour(near_flame_slot, colour.dilute(near_flame_dilution).packed());
    const auto [left, right] = burning_line();
    burning->set_line(left, right, lump_palette_slots[flame_slot], lump_palette_slots[near_flame_slot], flame_height,
                      flame_taper);
}

std::pair<kernel::Point2D, kernel::Point2D> Lump::burning_line() const
{
    kernel::Point2D left{std::numeric_limits<int>::max(), 0};
    kernel::Point2D right{std::numeric_limits<int>::min(), 0};
    if (!parts[0])
        return {left, right};
    const int edges = parts[0]->edge_count();
    for (int i = 0; i < edges; ++i) {
        const kernel::PolyEdge& edge = parts[0]->edge(i);
        const int a = normal_of(edge);
        if (a <= 0 || a >= half_turn)
            continue;
        const kernel::Point2D from = edge.lab_second_point;
        const kernel::Point2D to = edge.lab_next_second_point;
        if (to.x < left.x || (to.x == left.x && to.y > left.y))
            left = to;
        if (from.x > right.x || (from.x == right.x && from.y > right.y))
            right = from;
    }
    return {left, right};
}

void Lump::drop_overlays()
{
    delete spark;
    spark = nullptr;
    if (burning && burning->alive == kernel::Burning::live_tag)
        delete burning;
    burning = nullptr;
}

void Lump::set_placed(bool on)
{
    kernel::RigidBody::set_placed(on);
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    if (spark && lab)
        on_list(*lab, *spark, on);
    if (burning && on)
        burning->join_foreground();
    else if (burning)
        burning->leave_foreground();
}

}  // namespace apparatus
