#pragma once
// A container on the bench: a beaker, a flask, a test tube, a measuring
// cylinder. It owns its liquid and solid contents (an Incomp) and its gas
// space, knows the angle ranges in which it is open with the two rim points of
// each, and is one thermal body with everything in it:
//
//     heat_capacity = own + liquid mixture + gas mixture + inserted bodies + chunks
//     temperature   = heat_content / heat_capacity
//
// Heat flows only through add_heat. When a mixture's heat capacity changes
// while no heat flows (a reaction, boiling, gas leaving), follow_heat_capacity
// takes the new total and keeps the temperature. Once a tick the liquid gives
// its gases to the gas space and takes back what condensed there, which
// changes neither heat nor temperature; gas leaving for the room takes
// T × C of itself out, and room air coming back brings its own heat.
//
// Prototype block after the RigidBody statements, in this order:
//     =HCL real                 heat lost per kelvin above the room per tick
//     =Cap real                 inner volume, cm³
//     =Backscale n, then n      =Bsc colour x1 y1 x2 y2   (at most 40)
//     NOpn n (0 … 5), then n    =Opn a b p1 e1 p2 e2      (degrees; rim points
//                               are the second points of edge e of part p)

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apparatus/vessels/contents_table.h"
#include "apparatus/vessels/shown_reactions.h"
#include "chemistry/species/colour.h"
#include "kernel/scheduler/apparatus_hosts.h"

namespace kernel {
class Burning;
}

namespace apparatus {

class CollectorLink;
class Contents;
class Gas;
class Incomp;
class NeckPlug;
class SyringeLink;

inline constexpr int max_openings = 5;
inline constexpr int max_inserted_bodies = 40;
inline constexpr int max_chunks = 20;
// The most that are ever entered, and the most a document may name.
inline constexpr int most_inserted_entered = 10;

struct Opening {
    std::int32_t angle_from = 0;
    std::int32_t angle_to = 0;
    std::int32_t part1 = -1;
    std::int32_t edge1 = -1;
    std::int32_t part2 = -1;
    std::int32_t edge2 = -1;
    std::int32_t open = 1;
};

struct RimPoints {
    kernel::Point2D first;
    kernel::Point2D second;
};

// A line drawn across one rim into the contents' mask.
struct LipLine {
    kernel::Point2D from;
    kernel::Point2D to;
    int body_index = -1;
    int part = -1;
    int edge = -1;
};

class VesselCell;

class Vessel : public kernel::VesselBody {
    QV_DECLARE_PERSISTENT()
public:
    // Room for the contents' colours: slot 0 the gas, 1 … 4 the contents.
    static constexpr int colour_slots = 5;
    // Pixels of the vessel's picture per cm³.
    static constexpr double pixels_per_volume = 10.0;

    Vessel();
    explicit Vessel(chemistry::DataFile& in);
    Vessel(kernel::BodyScene* scene, const Vessel& prototype);
    ~Vessel() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    // Openings.
    std::optional<int> opening_in_force() const;
    std::optional<RimPoints> give_rim_points() const;
    int give_opening_width() const;
    bool contains_point(kernel::Point2D p) const;
    std::optional<LipLine> give_lip_line(int which) const;

    // RigidBody overrides.
    void update_geometry() override;
    void request_redraw() override;
    // The picture's black is the glass's inner edge: the image carries it as
    // the border code 229 (which shows black) that the filling seeks.
    void build_image() override;
    void set_placed(bool on) override;
    // The flame over a burning liquid goes with the surface it burns on.
    kernel::Rectangle move_by(int dx, int dy) override;
    double give_mass() const override;
    bool touches_others(const kernel::RigidBodyList& list) const override;
    bool touches_contents(const kernel::Rectangle& rectangle) const override;
    bool touches_liquid(const kernel::Rectangle& rectangle) const override;
    int test_contents_point(kernel::Point2D p) override;
    bool has_contents() const override;
    double give_capacity() const override { return capacity; }
    const chemistry::Stuff* give_liquid_stuff() const override;

    // The appended operations.
    virtual bool is_filter() const { return false; }
    virtual void attach_incomp(std::unique_ptr<Incomp> contents);
    virtual void detach_incomp();
    virtual void detach_gas();
    void add_stuff(double amount, const chemistry::Stuff& stuff, int mark) override;
    // An empty vessel takes the mixture itself, bulk solids and all (the
    // headless driver's way to put a metal into an acid); one with contents
    // mixes all of it in.
    void add_stuff(std::unique_ptr<chemistry::Stuff> stuff, int mark);
    virtual double give_pixels_per_volume() const { return pixels_per_volume; }
    virtual bool is_labelled() const { return false; }
    virtual kernel::Point2D give_fill_point() const;
    // The pressure in the sealed vessel is too much for its plug.
    virtual void blow_out_plug();

    // The gas space: built by the installed maker (none until the gas space
    // exists), kept in `gas`.
    kernel::GasHost* create_gas();
    void set_sealed(bool on);
    bool is_sealed() const { return (flags & kernel::body_sealed) != 0; }
    Incomp* incomp_contents() const { return incomp.get(); }
    Contents* gas_space() const;
    // The gas space as itself; null without one.
    Gas* give_gas_space() const;
    // Takes the liquid contents out of the vessel for deleting (their own
    // discard).
    std::unique_ptr<Incomp> release_incomp();

    // Heat (vessel_heat.cpp). Inserted bodies and chunks take the vessel's
    // temperature like its contents; a lump or a chunk counts with its
    // species' specific heat × its mass, any other body with its own heat
    // capacity.
    void update_temperatures();
    // Heat and heat capacity arriving (positive) or leaving (negative)
    // together: the capacity joins first, so the temperature pushed into
    // every part is that over the new total.
    void join_heat(double joules, double joules_per_kelvin);
    // own + liquid + gas + inserted bodies + chunks, as they are now.
    double parts_heat_capacity() const;
    static double heat_capacity_of(const kernel::RigidBody& body);

    // Bodies reaching in through an opening (body flag 0x40000) and chunks
    // lying in the vessel (vessel_inserted.cpp); at most 10 of each.
    void check_inserted_body(kernel::RigidBody& body);
    void check_inserted_bodies() override;
    void insert_body(kernel::RigidBody& body);
    void release_body(kernel::RigidBody& body);
    void check_chunk(kernel::ChunkBody& chunk);
    void check_chunks() override;
    void add_chunk(kernel::ChunkBody& chunk);
    void remove_chunk(kernel::ChunkBody& chunk);
    // What the contents' drawing does for the bodies in them: each inserted
    // body is told where the surface lies, and the bodies and chunks are linked
    // to the liquid and the gas.
    void tell_held_bodies();
    // Run when a body went in or left and when a salt bridge's tip came or
    // went: the vessel forms or drops its cell (form_vessel_cell).
    void note_contents_changed();
    // The liquid's top in laboratory y; −1 without a liquid.
    int give_liquid_top() const;
    // The vessel owns the cell its electrodes make.
    VesselCell* own_cell() const { return vessel_cell.get(); }
    VesselCell& make_cell(kernel::RigidBody& first, kernel::RigidBody& second, bool split);
    std::unique_ptr<VesselCell> take_cell(const VesselCell& cell);
    bool is_cell_terminal(const kernel::RigidBody& body) const;

    // The flame over the liquid (vessel_burning.cpp); the palette entries of
    // slots 5 and 6 stay held when a lifted vessel's flame goes.
    void stop_burning();
    chemistry::Colour give_gas_colour() const { return colours[0]; }
    // The total from its parts, keeping the temperature; nothing while a
    // mixture's totals are still to be recalculated.
    void follow_heat_capacity();
    double own_heat_capacity() const { return RigidBody::heat_capacity; }
    double temperature_now() const;

    // kernel::VesselBody
    kernel::IncompHost* give_incomp() const override;
    kernel::GasHost* give_gas() const override { return gas.get(); }
    void discard_incomp() override;
    // The gas space with the room and the liquid with its gas space
    // (vessel_exchange.cpp).
    void diffuse_gas(int elapsed_ms) override;
    void exchange() override;
    void update_gas_colour(const chemistry::Stuff& gas_mixture) override;
    // The information bar (vessel_info.cpp): the shown lists follow the
    // candidates the pass derived, by listing kind.
    void reset_equation_text() override;
    int sync_reactions(kernel::ListingKind kind) override;
    bool has_shown_reactions(kernel::ListingKind kind) const override;
    void show_equations(kernel::ListingKind kind) override;
    // Dropped within 400 ms of an equation line, so that equations stay
    // readable; drawn at once otherwise.
    void show_contents(std::string_view text) override;
    std::string list_contents(const kernel::SpeciesListing& listing) const override;
    void empty_shown_lists() override;
    // The line on the bar: a line offered without force is weighed first.
    void draw_info_line(std::string_view text, bool force);
    void clear_info_bar();
    // The rows of the list's table in table_rows; their count.
    int fill_contents_table(const chemistry::SpeciesList* list);
    // The document shows formulas (else names), and which listing its view
    // reads.
    bool shows_formulas() const;

    // chemistry::VesselHost
    double heat_content() const override { return heat_content_; }
    double heat_capacity() const override { return heat_capacity_; }
    double heat_loss_coefficient() const override { return heat_loss_coefficient_; }
    void add_heat(double joules) override;
    void add_heat_capacity(double joules_per_kelvin) override;
    void queue_redraw() override;
    void repaint() override;
    bool is_closed() const override { return (flags & (kernel::body_sealed | kernel::body_gas_collector)) != 0; }
    bool splint_in_gas() const override { return splint_in_gas_ != 0; }
    bool splint_tip_in_liquid() const override { return splint_in_liquid != 0; }
    bool touched() const override { return RigidBody::touched != 0; }
    bool is_burning() const override { return burning != nullptr; }
    chemistry::VesselDisplay& display() override { return display_; }
    double pixels_per_cm3() const override { return give_pixels_per_volume(); }
    void set_palette_colour(int slot, chemistry::Colour colour) override;
    const chemistry::SpeciesList* previous_species_list(chemistry::ListKind kind) const override;
    bool show_verification() const override { return false; }
    double body_heat_capacity() const override { return own_heat_capacity(); }
    bool has_cell() const override { return vessel_cell != nullptr; }
    chemistry::CellHost* cell() const override;
    bool has_exploded() const override { return exploded != 0; }
    void explode(int) override { exploded = 1; }
    void set_burning(const chemistry::Colour& colour) override;
    void play_plop() override {}
    chemistry::ContentsHost* gas_contents() const override { return gas.get(); }
    void clear_splint_in_gas() override { splint_in_gas_ = 0; }
    double largest_step() const override { return main_reaction_strength; }
    // The strongest reaction of the pass, term by term; every term is kept,
    // and the counts are the arrays' sizes.
    void set_equation(const chemistry::Reaction& reaction, double step) override;

    std::array<kernel::RigidBody*, max_inserted_bodies> inserted_bodies{};
    std::int32_t inserted_count = 0;
    std::array<kernel::ChunkBody*, max_chunks> chunks{};
    std::int32_t chunk_count = 0;
    SyringeLink* syringe = nullptr;
    NeckPlug* neck_plug = nullptr;
    CollectorLink* collector = nullptr;
    std::array<Opening, max_openings> openings{};
    std::int32_t opening_count = 0;
    std::int32_t splint_in_gas_ = 0;
    std::int32_t reserved = 0;
    std::int32_t fill_marks = 0;
    double capacity = 0.0;
    std::array<chemistry::Colour, colour_slots> colours{};
    std::array<std::uint8_t, 7> palette_slots{};
    std::int32_t grain_offset_x = 0;
    std::int32_t grain_offset_y = 0;
    std::string equation;
    double main_reaction_strength = 0.0;
    std::int32_t reactant_count = 0;
    std::int32_t product_count = 0;
    std::vector<std::string> reactant_names;
    std::vector<int> reactant_phases;
    std::vector<int> reactant_coefficients;
    std::vector<std::string> product_names;
    std::vector<int> product_phases;
    std::vector<int> product_coefficients;
    std::array<ShownReactions, 2> shown_reactions;
    std::string equations_text;
    std::vector<ContentsRow> table_rows;
    const chemistry::SpeciesList* table_source = nullptr;
    std::int32_t exploded = 0;
    kernel::Burning* burning = nullptr;
    std::unique_ptr<VesselCell> vessel_cell;

private:
    // The exchange's steps (vessel_exchange.cpp). The mixtures' totals
    // recalculated and the heat capacity following them.
    void settle_heat();
    // These answer whether the liquid was emptied.
    bool release_gases(chemistry::Stuff& liquid);
    bool give_gases_to(Gas& space, chemistry::Stuff& liquid);
    // As a gas collector: the gases arrive at the temperature of the liquid
    // they left.
    bool collect_gases(chemistry::Stuff& liquid, double arriving_temperature);
    void bubble_for(double released_cm3);
    void condense_into_liquid(chemistry::Stuff& gas_mixture);
    // What every arrival of material ends with.
    void contents_arrived();
    void read_definition(chemistry::DataFile& in);
    void load_heat(platform::ArchiveReader& in);
    void load_colours(platform::ArchiveReader& in);
    void load_display(platform::ArchiveReader& in);
    void check_openings(platform::ArchiveReader& in);
    // The contents' boxes follow the vessel's.
    void contents_follow();
    // The screen pixels the picture shown before covered and the new one does
    // not (contents that shrank) take the background again.
    void erase_uncovered(const kernel::IndexedImage& shown);

    std::unique_ptr<Incomp> incomp;
    std::unique_ptr<kernel::GasHost> gas;
    double heat_loss_coefficient_ = 0.0;
    double heat_capacity_ = 0.0;
    double heat_content_ = 0.0;
    chemistry::VesselDisplay display_;
    // Where the picture was built: the screen shows it there once painted.
    kernel::Point2D image_origin;
};

// Builds a vessel's gas space; the gas space's own file installs it. Returns
// the previous maker.
using GasMaker = std::unique_ptr<kernel::GasHost> (*)(Vessel& vessel);
GasMaker set_gas_maker(GasMaker maker);

}  // namespace apparatus
