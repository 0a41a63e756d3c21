#include "chemistry/mixture/stuff.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "chemistry/constants.h"
#include "chemistry/database/data_file.h"
#include "chemistry/species/indicator.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/toolbox_reagents.h"
#include "chemistry/species/well_known_species.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace chemistry {

namespace {

// A species text of a data form is read up to its closing bracket, at most this
// many characters.
constexpr std::size_t max_species_text = 19;

// The volume of a toolbox gas, cm³.
constexpr double toolbox_gas_volume = 200.0;

// Mass fractions of the water ions at 1e-7 mol/L: g of ion per g of water.
constexpr double hydroxide_per_water = 1.7008e-9;
constexpr double hydrogen_per_water = 1.008e-10;
constexpr double hydroxide_molar_mass = 17.008;
constexpr double hydrogen_molar_mass = 1.008;

bool is_phase(const StuffComponent& entry, Phase phase)
{
    return entry.species->phase == phase;
}

}  // namespace

QV_IMPLEMENT_PERSISTENT(Stuff, platform::Persistent, 1);

bool StuffComponent::is_sound_amount(double amount)
{
    return std::isfinite(amount) && amount >= 0.0;
}

bool StuffComponent::is_sound_particle_size(double size)
{
    return std::isfinite(size) && (size >= 0.0 || size == no_particle_size);
}

bool StuffComponent::is_sound_temperature(double kelvin)
{
    return std::isfinite(kelvin) && kelvin > 0.0 && kelvin <= hottest_mixture;
}

bool StuffComponent::is_loose_solid() const
{
    return species->phase == Phase::solid && !is_source && !source_lump && !source_chunk;
}

bool StuffComponent::is_loose_powder() const
{
    return is_loose_solid() && particle_size > 0.0 && particle_size <= largest_powder_grain;
}

double StuffComponent::grain_surface() const
{
    const double grain = particle_size > 0.0 ? particle_size : default_particle_size;
    // A solid the database gives no density is taken as dense as water.
    const double density = species->tabulated_density > 0.0 ? species->tabulated_density : 1.0;
    return 6.0 * mass / (density * grain);
}

Stuff::Stuff()
{
    reset();
}

void Stuff::reset()
{
    surface_uptakes.clear();
    volume = 0.0;
    mass = 0.0;
    heat_capacity = 1.0;
    kind = MixtureKind::solid;
    water_index = hydrogen_index = hydroxide_index = -1;
    has_gas = has_liquid = false;
    total_concentration = 0.0;
    redox_potential = 0.0;
    conductivity = 0.0;
    ph_now = ph = 7.0;
    totals_current = false;
    change_up_is_boiling = false;
    change_up_temperature = 373.0;
    change_up_species = change_up_product = nullptr;
    change_up_heat = 0.0;
    last_meltboil_temperature = 0.0;
    change_down_is_freezing = false;
    reactions.clear();
    owner = nullptr;
    is_gas = false;
    entry_capacity = 0;
    report_cursor = 0;
    pending_water_reaction = nullptr;
    pending_water_amount = 0.0;
    reactions_locked = false;
    suspension_changed = true;
    live_marker = live_value;
    has_indicator = false;
    own_temperature = room_temperature;
    drawn_volume = 0.0;
    starch = yeast = false;
    spare_additive_1 = spare_additive_2 = 0;
    ph_undefined = false;
    evaporation_factor = 0.0;
    entries.clear();
    indicator = nullptr;
}

void Stuff::clear_phase_changes()
{
    change_up_species = change_up_product = nullptr;
    change_up_heat = 0.0;
    change_up_is_boiling = false;
    change_up_temperature = 373.0;
}

void Stuff::copy_phase_changes(const Stuff& source)
{
    change_up_is_boiling = source.change_up_is_boiling;
    change_up_temperature = source.change_up_temperature;
    change_up_species = source.change_up_species;
    change_up_product = source.change_up_product;
    change_up_heat = source.change_up_heat;
    change_down_is_freezing = source.change_down_is_freezing;
}

Stuff::Stuff(DataFile& in, double gas_volume)
{
    reset();
    read_data_form(in, gas_volume);
}

void Stuff::read_data_form(DataFile& in, double gas_volume)
{
    double water = 0.0;
    // Gas entries hold their fraction of gas_volume until the block's
    // temperature is known.
    std::vector<std::pair<int, double>> gas_fractions;
    for (;;) {
        std::string keyword = in.read_identifier();
        if (platform::iequals(keyword, "=Temp")) {
            double t = in.read_float() + celsius_offset;
            if (StuffComponent::is_sound_temperature(t))
                own_temperature = t;
            else
                in.error("Temperature out of range in Stuff");
        } else if (platform::iequals(keyword, "=Ind")) {
            std::string name = in.read_string_copy();
            if (name == "Starch") {
                starch = true;
            } else if (name == "Yeast") {
                yeast = true;
            } else if (const Indicator* found = indicators.find(name)) {
                indicator = found;
                has_indicator = true;
            } else {
                in.error("Unknown indicator %s", name);
            }
        } else if (platform::iequals(keyword, "=Spec")) {
            std::string text;
            for (char c = in.take_char(); c != 0 && text.size() < max_species_text; c = in.take_char()) {
                if (c == ' ' || c == '\t')
                    continue;
                text += c;
                if (c == ']')
                    break;
            }
            const Species* species = find_spec(text, false);
            if (!species) {
                in.error("Unknown substance %s in Stuff", text);
                while (in.take_char() != 0) {
                }
                continue;
            }
            double amount = in.read_float();
            StuffComponent entry;
            entry.species = species;
            switch (species->phase) {
            case Phase::liquid:
                if (species == water_liquid) {
                    water = amount;
                    break;
                }
                if (water == 0.0) {
                    entry.mass = amount;
                    break;
                }
                [[fallthrough]];
            case Phase::aqueous:
                if (water == 0.0)
                    in.fatal_error("Aqueous species without water");
                entry.concentration = amount;
                entry.mass = species->molar_mass * amount * water * 0.001;
                break;
            case Phase::gas:
                is_gas = true;
                break;
            case Phase::solid:
            case Phase::solid_compound:
                entry.mass = amount;
                entry.particle_size = in.read_float();
                break;
            }
            // A damaged block loses the entry, never the mixture it goes to.
            if (!StuffComponent::is_sound_amount(amount) || !StuffComponent::is_sound_amount(entry.mass)) {
                in.error("Bad amount of %s in Stuff", text);
                continue;
            }
            if (!StuffComponent::is_sound_particle_size(entry.particle_size)) {
                in.error("Bad particle size of %s in Stuff", text);
                continue;
            }
            int index = append_entry(entry);
            if (species == water_liquid)
                water_index = index;
            else if (species == hydrogen_ion)
                hydrogen_index = index;
            else if (species == hydroxide_ion)
                hydroxide_index = index;
            if (species->phase == Phase::gas)
                gas_fractions.emplace_back(index, amount);
        } else {
            if (!platform::iequals(keyword, "EChem"))
                in.error("Unknown identifier %s in Stuff", keyword);
            break;
        }
    }

    double molar_volume = molar_gas_volume(own_temperature);
    for (auto [index, fraction] : gas_fractions)
        entries[index].mass = entries[index].species->molar_mass * fraction * gas_volume / molar_volume;

    if (water != 0.0 && water_index >= 0) {
        // The solutes displace their own volume of water. Ions displace next
        // to none: the water they bind shrinks round them (electrostriction),
        // so the partial molar volume of a dissolved salt is a few cm³/mol
        // (NaCl 16.6, NaOH -5.2), nowhere near its molar mass at density 1.
        double displaced = 0.0;
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            const Species& s = *entries[i].species;
            if (i == water_index || (s.phase == Phase::aqueous && s.charge != 0))
                continue;
            displaced += s.molar_mass / (s.density(density_temperature) * 1000.0) * entries[i].concentration * water;
        }
        StuffComponent& w = entries[water_index];
        w.mass = water - displaced;
        w.concentration = w.species->molar_mass * w.mass * 0.001;
    }
    mass = 0.0;
    for (const StuffComponent& entry : entries)
        mass += entry.mass;
    clear_phase_changes();
    total_concentration = 0.0;
    recalculate();
}

Stuff::Stuff(const BottleReagent& bottle, double asked_volume, double strength)
{
    reset();
    double water = 0.0;
    if (bottle.indicator) {
        const std::string& name = *bottle.indicator;
        if (name == "Starch") {
            starch = true;
            water = 1.0;
        } else if (name == "Yeast") {
            yeast = true;
            water = 1.0;
        } else if (const Indicator* found = indicators.find(name)) {
            indicator = found;
            has_indicator = true;
        } else {
            fatal_error("Unknown indicator %s", name);
        }
    }
    // Starch and yeast come as a pinch, not a bottleful.
    double additive_scale = starch || yeast ? 0.01 : 1.0;
    for (const BottleReagent::Component& component : bottle.components) {
        const Species* species = component.species;
        StuffComponent entry;
        entry.species = species;
        entry.mass = component.amount * additive_scale;
        entry.particle_size = component.particle_size;
        int index = append_entry(entry);
        if (species->phase == Phase::gas)
            is_gas = true;
        if (species == water_liquid) {
            water_index = index;
            water = component.amount * additive_scale;
        } else if (species->phase == Phase::liquid) {
            water = component.amount;
        } else if (species == hydrogen_ion) {
            hydrogen_index = index;
        } else if (species == hydroxide_ion) {
            hydroxide_index = index;
        }
    }

    // A solution bottle without a solvent has nothing to dissolve its solutes
    // in; its amounts are then taken as they stand.
    if (bottle.solution && water_index >= 0) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            StuffComponent& entry = entries[i];
            if (static_cast<int>(i) == water_index) {
                entry.mass = water;
                continue;
            }
            double amount = bottle.components[i].amount;
            entry.mass = water * 0.001 * amount * entry.species->molar_mass * strength;
            entry.concentration = amount * strength;
        }
        // Complete the water ions to the ionic product of water. An acid or
        // a base diluted to nothing leaves water with the ions of pure water.
        const auto given = [this](int index) { return index >= 0 && entries[index].concentration > 0.0; };
        const auto water_ion = [&](int& index, const Species* species, double ion_mass, double concentration) {
            if (index < 0)
                index = append_entry({.species = species, .mass = ion_mass, .concentration = concentration});
            else {
                entries[index].mass = ion_mass;
                entries[index].concentration = concentration;
            }
        };
        if (!given(hydrogen_index) && !given(hydroxide_index)) {
            water_ion(hydroxide_index, hydroxide_ion, water * hydroxide_per_water, 0.0);
            water_ion(hydrogen_index, hydrogen_ion, water * hydrogen_per_water, 0.0);
        } else if (!given(hydroxide_index)) {
            double c = water_ion_product / entries[hydrogen_index].concentration;
            water_ion(hydroxide_index, hydroxide_ion, water * 0.001 * c * hydroxide_molar_mass, c);
        } else {
            double c = water_ion_product / entries[hydroxide_index].concentration;
            hydrogen_index = append_entry(
                {.species = hydrogen_ion, .mass = water * 0.001 * c * hydrogen_molar_mass, .concentration = c});
        }
    }

    volume = 0.0;
    mass = 0.0;
    for (const StuffComponent& entry : entries) {
        if (!is_phase(entry, Phase::aqueous))
            volume += entry.mass / entry.species->density(density_temperature);
        mass += entry.mass;
    }
    if (asked_volume > 0.0 && volume > 0.0) {
        double scale = asked_volume / volume;
        for (StuffComponent& entry : entries)
            entry.mass *= scale;
        mass *= scale;
        volume = asked_volume;
    }
    own_temperature = bottle.temperature;
    clear_phase_changes();
    total_concentration = 0.0;
    recalculate();
    find_reactions(true);
}

Stuff::Stuff(const GasReagent& gas)
{
    reset();
    double gas_mass = gas.species->molar_mass * toolbox_gas_volume / molar_gas_volume(own_temperature);
    append_entry({.species = gas.species, .mass = gas_mass});
    mass = gas_mass;
    volume = toolbox_gas_volume;
    clear_phase_changes();
    suspension_changed = true;
    recalculate();
    volume = toolbox_gas_volume;
    kind = MixtureKind::gas;
}

Stuff::Stuff(const Stuff& source, double portion_volume, PortionMode mode)
{
    reset();
    starch = source.starch;
    yeast = source.yeast;
    suspension_changed = true;
    if (portion_volume <= 0.0)
        portion_volume = source.volume;
    // A source without volume (bulk solids, an empty table) is taken whole:
    // scaling it up would create matter.
    double factor = source.volume > 0.0 ? portion_volume / source.volume : 1.0;

    kind = source.kind;
    indicator = source.indicator;
    own_temperature = source.temperature();
    copy_phase_changes(source);
    total_concentration = 0.0;
    volume = source.volume * factor;
    mass = source.mass * factor;
    heat_capacity = source.heat_capacity * factor;
    is_gas = source.is_gas;
    has_gas = source.has_gas;
    has_liquid = source.has_liquid;

    entry_capacity = source.entry_capacity;
    entries.reserve(entry_capacity);
    const bool dry = !source.holds_liquid();
    for (const StuffComponent& entry : source.entries) {
        if (entry.is_source || (is_phase(entry, Phase::solid) && !(dry && entry.is_loose_powder())))
            continue;
        StuffComponent& copy = entries.emplace_back(entry);
        copy.mass *= factor;
    }
    // The entries left behind shift the others, so the source's indexes would
    // name the wrong entries.
    find_indexes();

    if (mode == PortionMode::half_redox)
        return;
    has_indicator = source.has_indicator;
    if (mode == PortionMode::liquid)
        for (StuffComponent& entry : entries)
            if (is_phase(entry, Phase::solid_compound) || is_phase(entry, Phase::solid))
                entry.mass = 0.0;
    totals_current = false;
    recalculate();
}

Stuff& Stuff::operator=(const Stuff& source)
{
    if (&source == this)
        return *this;
    release_entries();
    reset();
    starch = source.starch;
    yeast = source.yeast;
    kind = source.kind;
    indicator = source.indicator;
    own_temperature = source.own_temperature;
    copy_phase_changes(source);
    volume = source.volume;
    mass = source.mass;
    heat_capacity = source.heat_capacity;
    entry_capacity = source.entry_capacity;
    entries.reserve(entry_capacity);
    entries = source.entries;
    water_index = source.water_index;
    hydrogen_index = source.hydrogen_index;
    hydroxide_index = source.hydroxide_index;
    reactions = source.reactions;
    has_indicator = source.has_indicator;
    recalculate();
    return *this;
}

Stuff::~Stuff()
{
    live_marker = 0;
    release_entries();
    VesselHost* holder = vessel();
    ContentsHost* liquid = holder ? holder->liquid_contents() : nullptr;
    if (liquid && liquid->give_stuff() == this) {
        holder->add_heat(-temperature() * heat_capacity);
        holder->add_heat_capacity(-heat_capacity);
    }
}

void Stuff::release_entries()
{
    for (StuffComponent& entry : entries)
        entry.entry_tag = 0;
    entries.clear();
    reactions.clear();
}

int Stuff::ensure_entry_room()
{
    if (static_cast<int>(entries.size()) < entry_capacity)
        return 1;
    entry_capacity += entry_growth;
    entries.reserve(entry_capacity);
    if (entry_capacity > complexity_limit && vessel())
        document_host().show_complexity_warning(complexity_warning_text);
    return 1;
}

int Stuff::append_entry(const StuffComponent& entry)
{
    ensure_entry_room();
    entries.push_back(entry);
    entries.back().entry_tag = StuffComponent::owned_tag;
    return static_cast<int>(entries.size()) - 1;
}

void Stuff::remove_entry(std::size_t i)
{
    int removed = static_cast<int>(i);
    for (int* index : {&water_index, &hydrogen_index, &hydroxide_index}) {
        if (*index == removed)
            *index = -1;
        else if (*index > removed)
            --*index;
    }
    entries[i].entry_tag = 0;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    ++entry_removals;
}

void Stuff::find_indexes()
{
    water_index = hydrogen_index = hydroxide_index = -1;
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
        const Species* s = entries[i].species;
        if (s == water_liquid)
            water_index = i;
        else if (s == hydrogen_ion)
            hydrogen_index = i;
        else if (s == hydroxide_ion)
            hydroxide_index = i;
    }
}

StuffComponent* Stuff::find_entry(const Species* species)
{
    for (StuffComponent& entry : entries)
        if (entry.species == species)
            return &entry;
    return nullptr;
}

const StuffComponent* Stuff::find_entry(const Species* species) const
{
    return const_cast<Stuff*>(this)->find_entry(species);
}

bool Stuff::contains(const Species* species) const
{
    return find_entry(species) != nullptr;
}

bool Stuff::holds_liquid() const
{
    // An emptied entry still counts: the table keeps a liquid poured off until
    // the trace upkeep drops it, so the removal that drains a powder leaves it
    // wet, and its volume does not appear in the very step that measures what
    // the removal took.
    return std::any_of(entries.begin(), entries.end(), [](const StuffComponent& entry) {
        return !entry.is_source && (is_phase(entry, Phase::liquid) || is_phase(entry, Phase::aqueous));
    });
}

bool Stuff::has_coloured_gas() const
{
    for (const StuffComponent& entry : entries)
        if (is_phase(entry, Phase::gas) && Colour::from_packed(entry.species->colour) != Colour(255, 255, 255))
            return true;
    return false;
}

bool Stuff::lacks_water() const
{
    if (water_index >= 0)
        return false;
    for (const StuffComponent& entry : entries)
        if (entry.species == water_liquid && entry.is_source)
            return false;
    return true;
}

bool Stuff::has_water_vapour_source() const
{
    if (kind != MixtureKind::gas)
        return false;
    for (const StuffComponent& entry : entries)
        if (entry.species == water_liquid && entry.is_source)
            return true;
    return false;
}

const Reaction* Stuff::next_reaction_report(double& amount)
{
    if (pending_water_reaction) {
        const Reaction* reaction = pending_water_reaction;
        amount = pending_water_amount;
        pending_water_reaction = nullptr;
        return reaction;
    }
    while (report_cursor < reactions.size()) {
        const StuffReaction& record = reactions[report_cursor++];
        if (!record.active)
            continue;
        amount = 0.0;
        for (int i = 0; i < record.reactant_count; ++i) {
            int index = record.reactant_entries[i];
            if (index >= 0 && index < static_cast<int>(entries.size()))
                amount += entries[index].species->molar_mass * record.reactant_coefficients[i] * record.step;
        }
        return record.reaction;
    }
    amount = 0.0;
    return nullptr;
}

}  // namespace chemistry
