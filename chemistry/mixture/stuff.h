#pragma once
// Stuff: a chemical mixture, and the unit in which chemicals move between
// objects. The liquid and solids in a vessel, the gas above them, a pouring
// stream, a hanging drop, a tap's supply and the room air are each one Stuff.
//
// A mixture is a table of species entries (StuffComponent) with derived totals.
// Units: masses in g, concentrations in mol/L of the liquid part, volumes in cm³,
// heat capacities in J/K, temperatures in K. The totals (volume, mass, heat
// capacity, concentrations, conductivity) follow the entries through
// recalculate(): every change of an amount clears totals_current, and the next
// recalculate() rebuilds them once.
//
// Volume: water counts 1 cm³ per g; liquids and suspended solids ([su]) count
// mass / density at 298.15 K; gases, solutes ([aq]) and bulk solids ([s]) add
// nothing, except in a gas mixture, where every counted species adds
// n × molar_gas_volume(T), and a loose powder in a mixture without liquid
// (holds_liquid), which counts as a suspended solid does.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "chemistry/constants.h"
#include "chemistry/species/colour.h"
#include "chemistry/mixture/hosts.h"
#include "chemistry/mixture/stuff_reaction.h"
#include "platform/archive.h"

namespace chemistry {

class DataFile;
class Indicator;
class Reaction;
enum class ReactionKind : std::int32_t;
class Species;
class SpeciesSet;
struct BottleReagent;
struct GasReagent;

// One species entry of a mixture.
struct StuffComponent {
    // Carried while the entry belongs to its mixture; cleared just before it goes.
    static constexpr std::int32_t owned_tag = 830220;
    // Grain sizes are in cm.
    static constexpr double default_particle_size = 0.00015;
    // The size of a product entry made before it has any particles.
    static constexpr double no_particle_size = -1.0;
    // Loose grains of a bulk solid no larger than this are a powder.
    static constexpr double largest_powder_grain = 0.0005;

    // What a mixture read from outside (a document, a data block) may hold: an
    // amount (g, mol/L, cm³) finite and not negative; a particle size finite and
    // positive, 0 (the water's ions) or no_particle_size; a temperature (K)
    // finite, above 0 and at most hottest_mixture.
    static bool is_sound_amount(double amount);
    static bool is_sound_particle_size(double size);
    static bool is_sound_temperature(double kelvin);

    const Species* species = nullptr;
    double mass = 0.0;
    // Set by recalculation for aqueous and liquid species, 0 for the others.
    double concentration = 0.0;
    // Scratch value of the per-step chemistry pass, cleared before every step.
    double step_value = 0.0;
    // Strength of a continuous source.
    double source_strength = 0.0;
    double particle_size = default_particle_size;
    // The lump whose surface supplies the entry, or null; owned by the scene.
    LumpHost* source_lump = nullptr;
    // The chunk that supplies the entry, or null; owned by the scene.
    ChunkHost* source_chunk = nullptr;
    // Archived; nothing sets it.
    std::int32_t spare_flag = 0;
    // A continuous source entry (a surface, a chunk or a vapour), rather than
    // matter held in the mixture.
    bool is_source = false;
    std::int32_t entry_tag = owned_tag;

    // A bulk solid ([s]) lying loose in the mixture: no rod, chunk or surface
    // supplies it.
    bool is_loose_solid() const;
    // A loose solid as fine grains: its grain size is that of a powder.
    bool is_loose_powder() const;
    // The surface (cm²) of a loose solid's grains: 6m / (ρd) for a mass m of
    // grains of size d (cm) and density ρ. A solid given no grain size has
    // grains of the size a new entry has.
    double grain_surface() const;
};

// The body that supplies a source entry: a lump, a chunk, or none (a vapour).
struct SourceBody {
    SourceBody() = default;
    SourceBody(LumpHost* lump) : lump(lump) {}
    SourceBody(ChunkHost* chunk) : chunk(chunk) {}
    LumpHost* lump = nullptr;
    ChunkHost* chunk = nullptr;
};

// The half-reaction chosen at one electrode: its potential (V), the resistance
// (Ω) of the solution in front of it and its index in the reaction list (−1 for
// none).
struct HalfCell {
    double potential = 0.0;
    double resistance = 1e100;
    int index = -1;
};

// A reduction at one electrode with an oxidation at the other.
struct ElectrodePair {
    double emf = 0.0;
    double resistance = 1e100;
    // In the second electrode's mixture, and in the first's.
    int oxidation_index = -1;
    int reduction_index = -1;
};

enum class MixtureKind : std::int32_t {
    solid = 0,
    solution = 1,  // aqueous
    liquid = 2,
    gas = 3,
};

// What Stuff::remove did.
enum class RemoveResult {
    nothing,  // refused: more than the mixture holds
    part,     // some of it went; the mixture remains
    all,      // the whole mixture went; its holder discards it
};

// The phase split off a mixture by the one-phase constructor.
enum class SplitPhase { gases, liquids };

// How a portion of another mixture is made.
enum class PortionMode {
    copy,        // the plain portion
    liquid,      // without suspended solids (what passes a filter)
    half_redox,  // a scratch copy for the half-redox search; not recalculated
};

class Stuff : public platform::Persistent {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr std::uint32_t live_value = 0xF00DF00D;
    // The entry table grows in steps of this many entries.
    static constexpr int entry_growth = 20;
    // A vessel's mixture that grows past this many entries warns the user.
    static constexpr int complexity_limit = 40;
    // Below this mass (g) an entry is a trace: not counted, dropped by drop_traces.
    static constexpr double trace_mass = 1e-8;

    // An empty mixture (also the archive's way of creating one).
    Stuff();
    // Reads a mixture block of a data file, after the line that opened it, up to
    // and including its "EChem" line. The block's gas species share out
    // gas_volume (cm³) by the fractions given.
    Stuff(DataFile& in, double gas_volume);
    // A fresh portion of a toolbox bottle: `volume` cm³ (the computed volume when
    // 0), with solution concentrations multiplied by `strength`.
    Stuff(const BottleReagent& bottle, double volume, double strength);
    // 200 cm³ of a toolbox gas at room temperature.
    explicit Stuff(const GasReagent& gas);
    // A portion of `volume` cm³ of the source (all of it when volume ≤ 0). Bulk
    // solids and source entries stay behind; a dry powder comes along.
    Stuff(const Stuff& source, double volume, PortionMode mode);
    // Mixing, removal and gas exchange (stuff_mixing.cpp): a gas portion of
    // `volume` cm³ taken out of the scene's room air; the entries of one phase
    // moved whole out of the source (which may be null).
    Stuff(SceneHost& scene, double volume);
    Stuff(Stuff* source, SplitPhase phase);
    Stuff(const Stuff&) = delete;
    // Replaces this mixture by a copy of the other (entries, sources, reactions);
    // the copy has no owner. Assigning a mixture to itself changes nothing.
    Stuff& operator=(const Stuff& source);
    // When this is the mixture of its vessel's liquid contents, the vessel loses
    // the mixture's heat and heat capacity.
    ~Stuff() override;

    void reset();
    // Makes room for one more entry (every append calls it first); returns 1.
    int ensure_entry_room();

    // The archive form. The owner is checked to be contents but is not taken:
    // the contents that takes the mixture sets `owner`, as on every other path.
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    // Queries.
    bool is_live() const { return live_marker == live_value; }
    // The vessel holding the owner, or null (also for a free mixture).
    VesselHost* vessel() const { return owner ? owner->vessel() : nullptr; }
    // The first entry of the species, or null.
    StuffComponent* find_entry(const Species* species);
    const StuffComponent* find_entry(const Species* species) const;
    bool contains(const Species* species) const;
    // The mixture has an entry of a liquid or a solute. Without one, a loose
    // powder is a granular solid: it fills its own volume and pours like a
    // suspended solid. Under a liquid it lies on the bottom and stays when the
    // liquid is poured off.
    bool holds_liquid() const;
    // An entry's species is a gas whose colour is not pure white.
    bool has_coloured_gas() const;
    // Neither a water entry is indexed nor water is supplied by a source entry.
    bool lacks_water() const;
    // A gas mixture with a water-vapour source entry.
    bool has_water_vapour_source() const;
    // The species' share of the source strengths of the liquid ([l]) entries; 0
    // when they add up to nothing (stuff_liquid_fraction.cpp).
    double liquid_fraction(const Species* species) const;
    // The next reaction to report with its amount in g (the pending water
    // reaction first, then each active record of the list from report_cursor);
    // null with amount 0 at the end.
    const Reaction* next_reaction_report(double& amount);

    // Upkeep.
    // Adds (m > 0) or removes (m < 0) a mass in g of the species; p is the
    // particle size of what is added. Returns 1 when an entry appeared or grew
    // from a trace, else 0. Bulk solids go to add_solid_mass.
    int add_mass(const Species* species, double m, double p);
    // Mass of the first entry of the species; 0 when absent.
    double mass_of(const Species* species) const;
    // Removes empty and trace entries up to the first source entry; the water
    // entries and sources of strength ≥ 0.01 stay. Returns 1 when any went.
    int drop_traces();
    // The water, H+ or OH- entry, which no trace dropping removes.
    bool is_water_entry(int index) const;
    // For a gas mixture whose liquid contents have gone: refreshes, then deletes
    // every liquid and suspended-solid entry.
    void remove_liquid_species();
    void recalculate();
    void recalculate_gas();
    void classify();
    void update_conductivity();
    // K: the vessel's heat content over its heat capacity in a vessel, else
    // own_temperature.
    double temperature() const;
    // The next change on heating (boiling points raised 0.52 K and freezing
    // points lowered 1.86 K per mol/L of solutes) and whether the last reverse
    // change found is a freezing.
    void find_phase_changes();
    // Water, pH ≤ 4, and Fe++, SO4-- and NO3- present.
    bool shows_brown_ring() const;
    // Product of the concentrations raised to their exponents; a zero exponent
    // and water contribute 1, a missing species or a zero concentration makes 0.
    double concentration_product(const Species* s1, int e1, const Species* s2, int e2, const Species* s3,
                                 int e3) const;
    // a × b / c of the concentrations raised to their exponents: 0 when a or b
    // is missing or 0, 1e20 when c is.
    double concentration_quotient(const Species* s1, int e1, const Species* s2, int e2, const Species* s3,
                                  int e3) const;
    // The ion that balances a charged equation side: among the entries in
    // neither set whose charge × sign is negative, the most concentrated one
    // (above 0); null when there is none.
    const Species* strongest_counter_ion(int sign, const SpeciesSet& left, const SpeciesSet& right) const;

    // The reaction search (reaction_search.cpp). Rebuilds the list of reactions
    // that can run: every combination of one to four species present looked up
    // in the reaction index and, with prepare set, the combined half-redox
    // reactions of a watery mixture and the phase changes, then the can-run
    // filter and the bindings. Keeps the old list while reactions_locked is set.
    // Returns 0.
    int find_reactions(bool prepare);
    // find_reactions with prepare set, leaving suspension_changed as it was.
    void update_reactions();
    // Appends a blank record of the reaction; returns its index.
    int add_reaction(Reaction* reaction);
    // Appends an entry (0.1 mol/L, mass 0, particle size -1) for every product
    // species of the reaction that has none.
    void add_missing_products(const Reaction& reaction);
    // Plans every reaction for this tick and shares scarce reactants between
    // the reactions that consume them (stuff_reaction.cpp). Returns 1 when some
    // species is consumed by two or more reactions or produced by one.
    int plan_reactions();
    // Shares out the last of a reactant its reactions want more of than there is.
    void take_all_of(const Species* s, double amount, double total);

    // The mixture step (stuff_process.cpp). One advancing tick of a mixture in
    // a vessel, elapsed_ms of simulated time: heat exchange with the room, the
    // reaction search and plan, the reaction pass, then boiling. `shown` is the
    // vessel on the information bar, or null.
    void process(VesselHost* shown, double elapsed_ms = standard_tick_ms);
    // The uptake of that gas's solution waiting for its step (0 at first).
    double& owed_uptake(const Species* dissolved);
    // The vessel loses (T − room) × its heat-loss coefficient for every
    // standard tick of the step, and everything above 723 K at once; once a
    // vessel: its gas space leaves it to the liquid below.
    void exchange_heat();
    // ph_now = −log10 [H+]; ph follows it by 15 % a step, at once when it was
    // undefined; both 999.0 without H+.
    void update_ph();
    // Carries out the planned steps of record `index` (−1: all), the cell's
    // electrode steps first; 1 when some species appeared or ran out.
    int apply_reactions(int index, VesselHost* shown, bool& flame_started);
    // Takes `amount` g of evaporated water out; 0 when that emptied the
    // contents (this mixture is then retired and must not be used).
    int evaporate_water(double amount);
    // Keeps what is left once the water is gone; 1 when no non-gas entry is left.
    int dry_out();
    // Condenses a gas portion at room temperature; 1 when anything condensed.
    // The gas that stays gas is added to `uncondensed` when one is given.
    int condense(Stuff* uncondensed = nullptr);

    // Sources (stuff_sources.cpp): entries that stand for a surface supplying
    // the species rather than an amount.
    // 1 when a new entry was made.
    int add_source(const Species* species, double strength, SourceBody body, bool keep);
    // On a gas space: vapour sources from the liquid below (null: none).
    void set_vapour_sources(const Stuff* liquid, const VesselHost* vessel);
    void add_lump_layer(LumpHost* lump, const Species* species, double area, bool keep);
    void add_chunk_source(ChunkHost* chunk, const Species* species, double amount, bool keep);
    void link_lump(LumpHost* lump, bool unlinking);
    void link_chunk(ChunkHost* chunk, bool unlinking);
    // Removes the bulk-solid entries the body supplies.
    void unlink_body(SourceBody body);
    // A bulk solid's mass; deposited on a lump it becomes the lump's coating.
    // 1 when a lump took part or an entry grew.
    int add_solid_mass(const Species* species, double m);
    // The same into the given entry of the species: the bound entry of a
    // reaction, which on an electrode is that rod's.
    int add_solid_mass(StuffComponent* entry, const Species* species, double m);
    // Grams of a bulk solid lying loose in the mixture, in an entry of its own
    // beside any lump layer of the species; a new entry takes the grain size.
    void add_plain_solid(const Species* species, double m,
                         double particle_size = StuffComponent::default_particle_size);

    // Electrode potentials (stuff_electrodes.cpp).
    // Σ |charge × concentration| over the aqueous entries holding anything.
    double ionic_conductance() const;
    HalfCell best_reduction(const LumpHost* electrode) const;
    HalfCell best_oxidation(const LumpHost* electrode) const;
    // A reduction at `first` (in this mixture) with an oxidation at `second` (in
    // `second_stuff`, which may be this mixture).
    ElectrodePair pair_potential(const LumpHost* first, const LumpHost* second, const Stuff& second_stuff) const;
    // Writes the vessel's cell from the half-reactions of this mixture.
    void update_electrodes();

    // Mixing, removal and gas exchange (stuff_mixing.cpp).
    // Adds `volume` cm³ of the other mixture (all of it when negative) with its
    // heat; 1 when something was added.
    int add(const Stuff& other, double volume);
    // Takes `volume` cm³ out with its heat; a negative volume is refused with
    // a warning and removes nothing.
    RemoveResult remove(double volume);
    // Takes the composition of `amount` of the other mixture out of this one;
    // the ORed add_mass results.
    int subtract(const Stuff& other, double amount);
    // Moves `fraction` (held to 0…1) of the gas entries (gases) or of the
    // liquid and aqueous entries to the destination (discarded when null); 1
    // when nothing of this mixture is left.
    int transfer_fraction(Stuff* destination, double fraction, bool gases);
    // A vessel's gas: `fraction` of it goes to the room air (or to the fume
    // cupboard) and the same volume of room air comes back.
    void exchange_with_air(SceneHost& scene, double fraction);
    // Adjusts `kind` for a species about to be added.
    void note_species_kind(const Species* species);
    // cm³ of the liquid part: water at 1 cm³ per g, other liquids by their
    // density.
    double liquid_volume() const;
    // cm³ of the gas entries at 0 °C and one atmosphere.
    double gas_volume_stp() const;
    // O2[g] above a quarter of the mass (a glowing splint relights) or below a
    // tenth or absent (it goes out).
    bool is_oxygen_rich() const;
    bool is_oxygen_poor() const;

    // Water ions, evaporation and boiling (stuff_water.cpp).
    // Returns the heat of neutralisation released, J.
    double balance_water_ions();
    // Evaporation and boiling in a vessel for one step; 0 when the liquid is gone
    // and the contents were emptied (this mixture is then gone).
    int boil_step();
    // Boils the boiling species with the excess heat (J), which is left at the
    // heat actually used; 0 when the liquid ran out and the contents were
    // emptied (this mixture is then gone).
    int boil_off(double& excess_heat);

    // The colours and suspension of the vessel's display (stuff_colours.cpp).
    // Each writes the display of the vessel holding the mixture and does
    // nothing for a free mixture.
    //
    // All of them: the gas colour for a gas, else the liquid colours (and the
    // suspension's while the liquid is cloudy) or the solid colours; then the
    // palette entries of the liquid, second-liquid and sediment slots.
    void update_colours();
    // The liquid slot from colour(); the second-liquid slot the same when the
    // mixture holds mercury, else black.
    void update_liquid_colours();
    void update_gas_colour();
    // The sediment colour and shade of a cloudy liquid from its suspended solids.
    void update_suspension_colours();
    // The sediment colour and shade of a solid mixture.
    void update_solid_colours();
    // Recomputes the clear and cloudy parts, the sediment and how fast it
    // settles, from the suspended solids ([su]) of a solution or liquid.
    void update_sediment();
    // One settling step: the cloud sinks towards the sediment.
    void settle();

    // The colour of a liquid or solution: the indicator at the mixture's pH,
    // starch-iodine blue, and the coloured species weighted by concentration
    // (solutes, mol/L) or mass fraction (liquids). The strongest contribution
    // is the base, the others tint it by their weight against its own, and the
    // whole fades as the strongest is diluted. White when nothing is coloured.
    Colour colour() const;
    // The gas colours blended by mole fraction; white without a coloured gas.
    Colour gas_colour() const;
    // The precipitate's own colour: the suspended solids' colours blended by
    // their volumes, as a solid mixture shows them; none without a suspended
    // solid of some mass.
    std::optional<Colour> sediment_colour() const;

    // Fields, as the other chemistry parts read and write them.
    double volume = 0.0;
    double mass = 0.0;
    double heat_capacity = 1.0;
    MixtureKind kind = MixtureKind::solid;
    int water_index = -1;
    int hydrogen_index = -1;
    int hydroxide_index = -1;
    // Set by the last recalculation: a gas species was counted; water, a liquid
    // or a solute was counted.
    bool has_gas = false;
    bool has_liquid = false;
    // mol/L, sum over the aqueous entries.
    double total_concentration = 0.0;
    // V, of the half-reaction pair last added by the reaction search.
    double redox_potential = 0.0;
    double conductivity = 0.0;
    // pH at the last update, 999.0 when undefined; and the smoothed pH that the
    // reaction search, indicators and conditions use.
    double ph_now = 7.0;
    double ph = 7.0;
    bool totals_current = false;
    bool change_up_is_boiling = false;
    // K, the lowest temperature at which a present species melts or boils.
    double change_up_temperature = 373.0;
    const Species* change_up_species = nullptr;
    const Species* change_up_product = nullptr;
    // J/mol.
    double change_up_heat = 0.0;
    double last_meltboil_temperature = 0.0;
    bool change_down_is_freezing = false;
    // The reactions that can run in the mixture, built by find_reactions.
    std::vector<StuffReaction> reactions;
    // Counts the entries removed: the reactions' bindings (entry indexes) are
    // stale once it has moved since they were made.
    std::uint64_t entry_removals = 0;
    // The contents that hold the mixture; null for a free mixture.
    ContentsHost* owner = nullptr;
    // Forces a gas mixture: set when a gas is read or given, or when no entry
    // holds anything but gases.
    bool is_gas = false;
    int entry_capacity = 0;
    std::size_t report_cursor = 0;
    const Reaction* pending_water_reaction = nullptr;
    double pending_water_amount = 0.0;
    // While set, find_reactions keeps the old list.
    bool reactions_locked = false;
    // An amount changed: the next recalculation recomputes the suspension.
    bool suspension_changed = true;
    std::uint32_t live_marker = live_value;
    bool has_indicator = false;
    // K; the temperature of a mixture outside a vessel.
    double own_temperature = 298.0;
    // Volume at the owning contents' last drawing.
    double drawn_volume = 0.0;
    bool starch = false;
    // Archived; nothing sets them.
    std::int32_t spare_additive_1 = 0;
    std::int32_t spare_additive_2 = 0;
    bool yeast = false;
    bool ph_undefined = false;
    double evaporation_factor = 0.0;
    // Standard ticks in the step under way (its simulated time over
    // standard_tick_ms); set by process, not archived.
    double step_ticks = 1.0;
    // mol of each gas a gas space's liquid has taken up through its surface
    // towards its next step; not archived (a load loses less than a step).
    std::vector<std::pair<const Species*, double>> surface_uptakes;
    // In the order added.
    std::vector<StuffComponent> entries;
    const Indicator* indicator = nullptr;

private:
    friend struct StuffReaction;

    // The combined half-redox reaction of an oxidation and the best reduction
    // among the species of a scratch copy, when its potential is positive.
    void find_acid_redox_pair();
    void find_alkaline_redox_pair();
    void find_redox_pair(ReactionKind oxidation_kind, ReactionKind reduction_kind);
    // The species of the entries above 1e-9 g (and, when sources count, of the
    // source entries with a positive strength), in entry order.
    std::vector<const Species*> candidates(bool with_sources) const;

    // Appends an entry (after making room) and returns its index.
    int append_entry(const StuffComponent& entry);
    // Removes the entry at index i, keeping the three indexes on their entries.
    void remove_entry(std::size_t i);
    // Binds every reaction afresh after entries were removed under the reaction
    // pass (a lump relinked by its new coating, vapours refreshed); one whose
    // reactant went takes no further part in this tick.
    void rebind_reactions();
    void release_entries();
    // Finds the water, H+ and OH- entries again by their species.
    void find_indexes();
    // Clears the phase-change fields to their state after construction.
    void clear_phase_changes();
    void copy_phase_changes(const Stuff& source);
    bool counted(const StuffComponent& entry) const;
    void read_data_form(DataFile& in, double gas_volume);
};

}  // namespace chemistry
