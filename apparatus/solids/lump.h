#pragma once
// A rod of one solid species lowered into a vessel. Its surface is three
// layers, each a CoatingList on the rod's own species: the part above the
// liquid that was never wetted (clean), the part above it that was wetted and
// keeps what the liquid left (wet), and the part under the surface
// (submerged). The chemistry reacts the submerged layer with the solution and
// lays coatings on it; moving the surface moves area, with its coatings,
// between the layers, so every coating's amount is conserved. The rod's own
// mass is its amount of its species in grams; heat_capacity is c · m at the
// mass the chemistry has left it.
//
// Prototype block after the RigidBody statements: "NStubs" and its "=Stub"
// lines, "=Area" a (> 0), "=Lump" formula or NULL, "=Highlight" and a
// polycurve ("NPcv" and "=Pnl" lines) along the rod's lit side.

#include <array>
#include <memory>
#include <string>

#include "apparatus/cells/cell_bodies.h"
#include "apparatus/solids/coating_list.h"
#include "apparatus/vessels/held_body.h"
#include "chemistry/mixture/hosts.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/stubs.h"
#include "kernel/geometry/polycurve.h"
#include "kernel/image/indexed_image.h"

namespace kernel {
class Burning;
}

namespace apparatus {

class FGHighlight;
class Lump;

// What the chemistry sees of a lump: its three layers. Kept as an object of
// its own so that a mixture's reference to it and the scene's to the lump are
// two archive objects; the lump owns it.
class LumpSurface : public chemistry::LumpHost {
    QV_DECLARE_PERSISTENT()
public:
    LumpSurface() = default;
    explicit LumpSurface(Lump* owner) : lump(owner) {}

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    const chemistry::Species* species() const override;
    double surface_area(chemistry::LumpSurface which) const override;
    std::vector<chemistry::SurfaceShare> surface_species(chemistry::LumpSurface which) const override;
    void set_burning(const chemistry::Colour& colour) override;
    bool is_burning() const override;
    double add_coating(const chemistry::Species* species, double fraction) override;
    void add_mass(double grams) override;
    chemistry::LabPoint surface_edge_start() const override;
    chemistry::LabPoint surface_edge_end() const override;
    void schedule_process(int delay) override;

    Lump* lump = nullptr;

private:
    const CoatingList* layer(chemistry::LumpSurface which) const;
};

class Lump : public kernel::RigidBody, public TerminalBody, public HeldBody {
    QV_DECLARE_PERSISTENT()
public:
    // wet_state bits.
    static constexpr int submerged_bit = 1;
    static constexpr int clean_bit = 2;
    static constexpr int wetted_bit = 4;

    Lump();
    explicit Lump(chemistry::DataFile& in);
    Lump(kernel::BodyScene* scene, const Lump& prototype);
    ~Lump() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    // The toolbox's steps after cloning: the whole surface clean material of
    // the species; every second rod stands a little aside.
    void set_species(const chemistry::Species* species);
    void shift_cog();

    std::string give_display_name() const override;
    // The picture: the outline in three zones, never-wetted, submerged and
    // wetted, each painted through palette slots holding its layer's colours,
    // with the light and dark shades of the highlight and the spark where the
    // highlight turns.
    void build_image() override;
    void build_outline_image();
    void colour_image();
    // Draws the highlight (image coordinates) in the light and dark shades and
    // answers the spark point on it with the zone kind there (0: none).
    void draw_highlight(kernel::IndexedImage& target, kernel::Point2D& spark_point, int& kind) const;
    // 1 submerged, 4 wetted, 2 anything else, read from the image's zone
    // indices at the point or next to it.
    int zone_kind_at(int x, int y) const;
    // The chemistry sets the rod on fire with the colour; black puts it out.
    void set_burning(const chemistry::Colour& colour);
    // The two ends of the flame along the rod's top, laboratory coordinates.
    std::pair<kernel::Point2D, kernel::Point2D> burning_line() const;
    void set_placed(bool on) override;
    void process() override;
    kernel::Rectangle move_by(int dx, int dy) override;
    kernel::Rectangle rotate_by(kernel::Angle a, kernel::Point2D pivot) override;
    bool touches_others(const kernel::RigidBodyList&) const override { return true; }
    void offer_to_vessels() override;

    // The cell the rod is an electrode of; a rod in no cell passes a wire's
    // chain on to its other wire stub.
    kernel::Cell* give_cell(const kernel::Stub& stub, int& first) override;
    void attach_cell(VesselCell& joined) override { cell = &joined; }
    void detach_cell(VesselCell& left) override
    {
        if (cell == &left)
            cell = nullptr;
    }
    Cell* give_next_cell(const Vessel* from, int& first) override;

    // The vessel's contents drawing tells the rod where their surface, from p
    // to q offset by (dx, dy) into laboratory coordinates, crosses it.
    void meet_surface(kernel::Point2D p, kernel::Point2D q, int dx, int dy) override;
    // The vessel took the rod out of its contents.
    void leave_liquid();
    void held_by(Vessel& vessel) override { holder = &vessel; }
    void vessel_gone(const Vessel& vessel) override
    {
        if (holder == &vessel)
            holder = nullptr;
    }
    void left_vessel() override
    {
        holder = nullptr;
        leave_liquid();
    }
    chemistry::LumpHost* lump_host() const override { return surface_.get(); }
    // Shares out the rod's area between the layers after the surface moved.
    void update_layers();

    double heat_capacity_now() const;
    double heat_content() const { return heat_capacity_now() * temperature; }
    // Grams of the rod's own species; mol of any coating on its layers.
    double amount_of(const chemistry::Species* species) const;

    LumpSurface& surface() const { return *surface_; }

    // Loaded with the laboratory: the spark of each shine level above 0.
    static void load_spark_bitmaps();
    static void free_spark_bitmaps();
    static const kernel::IndexedImage* spark_picture(int level);

    // Slots 0…8 stand for the image indices 211…219, 9 and 10 hold the
    // flame's colours; 0 is none.
    static constexpr int palette_slot_count = 11;

    std::unique_ptr<kernel::PolyCurve> highlight;
    double lump_area = 0.0;
    int y_range = 0;
    int min_y = 0;
    const chemistry::Species* lump_species = nullptr;
    // Laboratory coordinates: A, B where the surface crosses the first outline
    // part, left and right; C, D the high-water marks.
    std::array<kernel::Point2D, 4> crossings{};
    std::array<kernel::Point2D, 4> crossings_body{};
    int fizz_edge = 0;
    int wet_state = clean_bit;
    CoatingList clean_layer;
    CoatingList wet_layer;
    CoatingList submerged_layer;
    std::uint8_t reserved_byte = 0;
    // The vessel it reaches into; not archived (the vessel lists it again).
    Vessel* holder = nullptr;
    // Not archived either: the vessel forms its cell again.
    VesselCell* cell = nullptr;
    // Owned by the rod; the picture makes it again after a load.
    FGHighlight* spark = nullptr;
    // Owned by the rod while it burns.
    kernel::Burning* burning = nullptr;
    std::array<std::uint8_t, palette_slot_count> lump_palette_slots{};

private:
    void map_crossings();
    void measure_height_range();
    double height_between(kernel::Point2D left, kernel::Point2D right, bool upside_down) const;
    void set_base(const chemistry::Species* species);
    // A colour other than black gets slot i a palette entry; black frees it.
    void set_palette_colour(int i, chemistry::PackedColour colour);
    void free_palette_slots();
    // Slots 0…8 from the three layers' colours.
    void set_layer_slots(int first, const CoatingList& layer);
    void place_spark(kernel::Point2D at, int level);
    void drop_overlays();
    // The flame keeps to the rod's top as it moves and turns.
    void follow_with_flame();

    std::unique_ptr<LumpSurface> surface_;
};

}  // namespace apparatus
