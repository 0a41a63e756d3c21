#pragma once
// Simple stand-alone forms of the apparatus interfaces, for tests and tools that
// run the chemistry without a scene: a vessel that is only a heat store, and
// contents that hold one mixture in it.

#include <array>
#include <memory>
#include <vector>

#include "chemistry/mixture/hosts.h"
#include "chemistry/mixture/stuff.h"

namespace chemistry {

class StandaloneVessel final : public VesselHost {
public:
    // Starts at `temperature` K with the given heat capacity (J/K) and
    // heat-loss coefficient.
    StandaloneVessel(double heat_capacity, double heat_loss_coefficient, double temperature);

    double heat_content() const override { return heat_content_; }
    double heat_capacity() const override { return heat_capacity_; }
    double heat_loss_coefficient() const override { return heat_loss_coefficient_; }
    void add_heat(double joules) override { heat_content_ += joules; }
    void add_heat_capacity(double joules_per_kelvin) override { heat_capacity_ += joules_per_kelvin; }
    ContentsHost* liquid_contents() const override { return liquid_; }
    void queue_redraw() override { ++redraw_requests; }
    void repaint() override { ++repaint_requests; }
    bool is_closed() const override { return closed; }
    bool splint_in_gas() const override { return splint_in_gas_flag; }
    bool splint_tip_in_liquid() const override { return splint_in_liquid_flag; }
    bool touched() const override { return touched_flag; }
    bool is_burning() const override { return burning_flag; }
    VesselDisplay& display() override { return display_; }
    double pixels_per_cm3() const override { return pixels_per_cm3_value; }
    void set_palette_colour(int slot, Colour colour) override { palette_colours.at(slot) = colour; }
    const SpeciesList* previous_species_list(ListKind kind) const override
    {
        return kind == ListKind::ionic ? previous_ionic_list : previous_molecular_list;
    }
    bool show_verification() const override { return show_verification_flag; }
    double body_heat_capacity() const override { return body_heat_capacity_value; }
    bool has_cell() const override { return cell_flag; }
    bool has_exploded() const override { return !explosions.empty(); }
    void explode(int size) override { explosions.push_back(size); }
    void set_burning(const Colour& colour) override { flame_colour = colour; }
    void play_plop() override { ++plops; }
    ContentsHost* gas_contents() const override { return gas_; }
    CellHost* cell() const override { return cell_; }
    bool is_lifted() const override { return lifted; }
    void clear_splint_in_gas() override { splint_in_gas_flag = false; }
    double largest_step() const override { return largest_step_; }
    void set_equation(const Reaction& reaction, double step) override
    {
        equation = &reaction;
        largest_step_ = step;
    }

    double temperature() const { return heat_content_ / heat_capacity_; }
    // The contents registers itself here while it is the vessel's liquid.
    void set_liquid_contents(ContentsHost* contents) { liquid_ = contents; }
    // Likewise while it is the vessel's gas space.
    void set_gas_contents(ContentsHost* contents) { gas_ = contents; }
    void set_cell(CellHost* cell) { cell_ = cell; }
    // Forgets the information bar's equation, as every chemistry pass does.
    void clear_equation()
    {
        equation = nullptr;
        largest_step_ = 0.0;
    }

    int redraw_requests = 0;
    int repaint_requests = 0;
    // Sealed or a gas collector.
    bool closed = false;
    bool splint_in_gas_flag = false;
    bool splint_in_liquid_flag = false;
    bool touched_flag = false;
    bool burning_flag = false;
    double pixels_per_cm3_value = 10.0;
    // What the vessel last handed to the palette, slot by slot.
    std::array<Colour, VesselDisplay::slot_count> palette_colours{};
    const SpeciesList* previous_ionic_list = nullptr;
    const SpeciesList* previous_molecular_list = nullptr;
    bool show_verification_flag = false;
    double body_heat_capacity_value = 0.0;
    bool cell_flag = false;
    // The sizes of the explosions started, in order.
    std::vector<int> explosions;
    Colour flame_colour;
    int plops = 0;
    // Carried: its mixtures take no step.
    bool lifted = false;
    // The reaction of the largest step since clear_equation, or null.
    const Reaction* equation = nullptr;

private:
    VesselDisplay display_;
    double heat_content_;
    double heat_capacity_;
    double heat_loss_coefficient_;
    ContentsHost* liquid_ = nullptr;
    ContentsHost* gas_ = nullptr;
    CellHost* cell_ = nullptr;
    double largest_step_ = 0.0;
};

// One mixture held in a stand-alone vessel (or in none). Liquid contents
// register with their vessel; their mixture's heat joins the vessel's when it
// is taken in.
class StandaloneContents final : public ContentsHost {
    QV_DECLARE_PERSISTENT()
public:
    StandaloneContents() = default;
    StandaloneContents(Kind kind, StandaloneVessel* vessel);
    ~StandaloneContents() override;
    StandaloneContents(const StandaloneContents&) = delete;
    StandaloneContents& operator=(const StandaloneContents&) = delete;

    Kind kind() const override { return kind_; }
    VesselHost* vessel() const override { return vessel_; }
    Stuff* give_stuff() const override { return stuff_.get(); }
    void redraw() override { ++redraw_requests; }
    // Takes the volume out of the mixture; discards the mixture when it all
    // goes.
    int remove(double volume) override;
    void remove_all() override;
    double surface_width() const override { return surface; }
    bool has_gas_collector() const override { return gas_collector; }
    bool vent_to_atmosphere() const override { return vents; }
    // Keeps the fizz kinds switched on as bits.
    void set_fizztype(int kind_bit, bool on, int count) override;
    void set_boiling(bool on) override { boiling = on; }

    // Takes the mixture in: becomes its owner and, in a vessel, adds its heat
    // capacity and its heat at its own temperature to the vessel's.
    void take(std::unique_ptr<Stuff> stuff);

    // The kind and the mixture; the vessel is not archived.
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    int redraw_requests = 0;
    // Pixels of open liquid surface.
    double surface = 0.0;
    bool gas_collector = false;
    // False for a fume cupboard.
    bool vents = true;
    int fizz_kinds = 0;
    int last_fizz_count = 0;
    bool boiling = false;

private:
    void discard();

    Kind kind_ = Kind::liquid;
    StandaloneVessel* vessel_ = nullptr;
    std::unique_ptr<Stuff> stuff_;
};

}  // namespace chemistry
