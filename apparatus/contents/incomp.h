#pragma once
// The liquid and solid contents of one vessel: everything in it that is not
// gas, held as one mixture. The vessel creates it when material first arrives
// and it discards itself when the last of the material has gone. While it
// exists its mixture is entered in the scene's array of mixtures and names it
// as owner, and its vessel carries body flag 0x400.
//
// Bubbles: records of where each bubble is; at most 50 are used. The fizz
// kinds are bits: 1 and 2 delivered gas, 4, 8 and 16 fizz, 32 boiling.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "apparatus/contents/contents.h"
#include "kernel/scheduler/apparatus_hosts.h"

namespace kernel {
class Liquid_Bubbling;
class VariableThings;
}

namespace apparatus {

struct Bubble {
    std::int32_t x = 0;
    std::int32_t y = -9999;
    std::int32_t prev_x = 0;
    std::int32_t prev_y = -9999;
    std::int32_t kind = 0;
};

class CollectorLink;

// The thickness in pixels of a pour over the left and the right lip.
struct PourShares {
    int left = 0;
    int right = 0;
};
// Splits a pour k thick between lips at those heights (none: no such lip).
PourShares split_pour(int k, std::optional<int> left_y, std::optional<int> right_y);

class SaltBridge;

class Incomp : public kernel::IncompHost, public Contents {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int bubble_records = 100;
    static constexpr int most_bubbles = 50;
    // Delivered gas and a kind switched off leave this many records in use.
    static constexpr int usual_bubbles = 20;
    static constexpr int stl_slots = 3;
    // Less than this (cm³) is not worth adding.
    static constexpr double least_addition = 0.0001;
    // A pour smaller than this (cm³) would only hang as a drop on the lip.
    static constexpr double least_pour = 0.01;

    // For the archive.
    Incomp();
    // A "Copy" portion of `amount` of the mixture (0: all of it).
    Incomp(kernel::VariableThings* lab, Vessel* vessel, const chemistry::Stuff& stuff, double amount);
    // Takes the mixture itself.
    Incomp(kernel::VariableThings* lab, Vessel* vessel, std::unique_ptr<chemistry::Stuff> stuff);
    ~Incomp() override;

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    // Contents
    bool alive() const override { return marker == live_tag; }
    chemistry::Stuff* give_stuff() const override { return stuff.get(); }
    double give_desired_volume() const override;
    int remove(double amount) override;
    void remove_all() override;
    void add(double amount, const chemistry::Stuff& other) override;
    void set_bb(const kernel::BoundingBox& box) override;
    void redraw() override;
    void set_bubbling(kernel::Point2D point) override;
    void pour_out(double amount) override;

    // kernel::ContainerContents and its host
    Kind kind() const override { return Kind::liquid; }
    chemistry::VesselHost* vessel() const override;
    void change_volume() override { Contents::change_volume(); }
    int do_volume_changes() override { return Contents::do_volume_changes(); }
    double surface_width() const override { return surface_right.x - surface_left.x; }
    bool has_gas_collector() const override { return gas_collector != nullptr; }
    bool vent_to_atmosphere() const override { return Contents::vent_to_atmosphere(); }
    void set_fizztype(int kind_bit, bool on, int count) override;
    // Bubbles rising through the liquid with that fizz kind and count, for
    // two steps unless asked again.
    void set_bubbling_up(int kind_bit, int count);
    void set_fizz_line(chemistry::LabPoint from, chemistry::LabPoint to) override;
    void stop_all_bubbles();
    void set_boiling(bool boiling) override { set_fizztype(fizz_boiling, boiling, bubble_count); }
    void take_desired_volume() override { volume = give_desired_volume(); }
    void advance_bubbles() override;
    void adopt_bubbling(kernel::Liquid_Bubbling* action) override;
    void forget_bubbling(const kernel::Liquid_Bubbling* action) override;
    void connect_to_stl(int slot, kernel::Stream_Transfer_Incomp* transfer) override;
    void disconnect_from_stl(int slot, kernel::Stream_Transfer_Incomp* transfer) override;
    bool is_connected_to_stl(int slot) const override;

    double give_weight() const;
    // A column falling at x from bottom_y down through height meets the surface
    // (taken as level at its left end); the surface's y when it does.
    std::optional<int> intersect(int x, int bottom_y, int height) const;
    // Takes the share volume / (volume of mixture) of each non-solid component
    // of the mixture out of these contents (what filter paper holds back).
    int remove_fraction(const chemistry::Stuff& mixture, double volume);
    // The surface ends in laboratory coordinates.
    void give_surface(kernel::Point2D& left, kernel::Point2D& right) const;
    // Takes the contents out of their vessel and deletes them.
    void discard_incomp();
    // One gas collector at a time stands in the contents.
    int attach_gas_collector(CollectorLink* collector);
    void detach_gas_collector(const CollectorLink* collector);
    // A salt bridge's tip dips into the liquid, or leaves it; the vessel
    // forms or drops its half-cell. Detaching answers whether the vessel's
    // cell used the bridge.
    void attach_salt_bridge(SaltBridge& bridge);
    int detach_salt_bridge(const SaltBridge& bridge);
    // The business ends that dip into these contents forget them.
    void forget_business_ends();
    // Clears the records in use and queues the first step when a kind is on.
    void initialise_bubbles();
    // Over the liquid colours of the vessel's picture, never outside it.
    void draw_bubbles(kernel::IndexedImage& image);

    // Drawing into the vessel's picture (incomp_draw.cpp).
    struct Outlet {
        int body_index = -1;
        int part = -1;
        int edge = -1;
    };
    struct Outlets {
        Outlet left;
        Outlet right;
    };
    static constexpr int seed_capacity = 400;
    void plot();
    void draw_Incomp(int start_x, int start_row, const Outlets& outlets);
    void draw_liquid(int start_x, int start_row, const Outlets& outlets);
    void draw_powder(int start_x, int start_row, const Outlets& outlets);
    void draw_pyramid(int start_x, int start_row, const Outlets& outlets);
    // Pours count pixels from the seeds upwards; the row after the last
    // filled one. The count may end below 0: a row is always finished.
    int fill(int start_row, std::vector<int>& seeds, int& count, std::uint8_t first_code, std::uint8_t second_code);
    // The filled codes 230 … 233 in the contents colours, top being the row
    // above the surface; settled, the sediment shows its grains.
    void recolour_liquid(int top, bool settled);
    // The streams out of the outlets the drawing reached. Together they
    // carry no more than lies above the lowest lip the drawing met.
    void stream_control(int row_start_count, int total_pixels, const Outlets& outlets);
    // cm³ of the contents above that picture row, by the last drawing.
    double volume_above_row(int row) const;

    kernel::Point2D left_throat_first;
    kernel::Point2D left_throat_last;
    kernel::Point2D right_throat_first;
    kernel::Point2D right_throat_last;
    std::int32_t fill_min_x = 9999;
    std::int32_t fill_max_x = -9999;
    std::int32_t row_min_x = 9999;
    std::int32_t row_max_x = -9999;
    std::int32_t row_start_count = 0;
    // Interior pixels the last drawing filled in each row of the picture:
    // what lies below a lip stays, the rest pours.
    std::vector<int> filled_rows;

    std::int32_t bubbles_alive = 0;
    std::int32_t fizz_kinds = 0;
    // The kinds the vessel's exchange switched off before this tick's
    // bubbling step; the chemistry reports them again only after the step,
    // so they still give births unless switched off on their own.
    std::int32_t stopped_kinds = 0;
    std::array<Bubble, bubble_records> bubbles{};
    kernel::Point2D fizz_line_start;
    kernel::Point2D fizz_line_end;
    kernel::Point2D bubble_source;
    std::int32_t bubbling_countdown = 0;
    std::array<kernel::Stream_Transfer_Incomp*, stl_slots> stl{};
    kernel::Point2D surface_left;
    kernel::Point2D surface_right{1, 0};
    std::int32_t powder_slope = 0;
    std::int32_t powder_angle = 0;
    std::int32_t pouring = 0;
    std::int32_t brown_ring = 0;
    kernel::Liquid_Bubbling* bubbling_action = nullptr;
    CollectorLink* gas_collector = nullptr;
    // Not archived: the bridge finds its liquids again after a load.
    SaltBridge* salt_bridge = nullptr;
    std::int32_t bubble_count = 0;

private:
    // The vessel drawn again before its liquid shrinks, unless it is being
    // carried (the carried picture is drawn whole).
    void repaint_owner();
    // The liquid fill, or the powder's: grain-coloured, through obstacles.
    int flood(int start_row, std::vector<int>& seeds, int& count, std::uint8_t first_code, std::uint8_t second_code,
              bool powder);
    // The powder colour at a picture pixel: colour 4 on a grain, else 2.
    std::uint8_t powder_colour(int x, int row) const;
    bool on_grain(int x, int row) const;
    // The palette entry of contents colour 1 … 4, the empty ones falling back.
    std::uint8_t contents_colour_of(int slot) const;
    // The scene's background behind a picture pixel is its plain colour.
    bool plain_background(int x, int row) const;
    void slope_powder(int top);
    // The next bubbling step on the next tick's queue while a kind is on.
    void queue_bubbling();
    void detach_bubbling();
    void join_vessel(kernel::VariableThings* lab, Vessel* vessel);
    void leave_scene_array();

    std::unique_ptr<chemistry::Stuff> stuff;
};

}  // namespace apparatus
