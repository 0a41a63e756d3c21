// The colours and suspended solids a vessel draws its mixture with.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "chemistry/constants.h"
#include "chemistry/species/indicator.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/well_known_species.h"

namespace chemistry {

namespace {

// A mixture colour is made from at most this many contributions; beyond them
// the colour no longer changes visibly.
constexpr std::size_t max_contributions = 32;
// Weight of an indicator and of the starch-iodine complex: strong enough to be
// shown undiluted.
constexpr double dye_weight = 0.07;
// mol/L of dissolved iodine from which starch turns blue.
constexpr double starch_iodine_threshold = 1e-5;
// Weighted volume fraction of suspended solids below which the suspension is
// thin and shows mostly the liquid.
constexpr double thick_suspension = 0.01;
// Below this the suspension is as good as gone: the sediment is recomputed.
constexpr double vanishing_suspension = 0.0001;
// Suspended entries lighter than this (g) do not form a sediment.
constexpr double sediment_mass = 0.001;
// Particle size when there is nothing to settle, and the largest that settles.
constexpr double no_particle_size = 10.0;
// Scales density × size² into the fraction settling per recalculation.
constexpr double settling_factor = 10000.0;

// What a weight measures depends on who fills the table: a fixed dye weight, a concentration or a
// mass fraction in colour(), a volume or volume fraction for solids. Weights are compared with
// each other inside one table, so a table must not mix solids with dissolved species.
struct Contribution {
    Colour colour;
    double weight = 0.0;
};

// A fixed table of contributions, so that colouring allocates nothing.
class Contributions {
public:
    // Loops over the entries test this to stop early. add() tests it again, so a call made without
    // the check cannot write past the table.
    bool full() const { return count_ == max_contributions; }
    bool empty() const { return count_ == 0; }
    // Once 32 contributions are held, a further one is dropped silently, so the order of the calls
    // decides which ones count.
    void add(Colour colour, double weight)
    {
        if (!full())
            table_[count_++] = {colour, weight};
    }
    const Contribution* begin() const { return table_.data(); }
    const Contribution* end() const { return table_.data() + count_; }

private:
    std::array<Contribution, max_contributions> table_{};
    std::size_t count_ = 0;
};

// All three channels must reach 224: (230, 230, 230) is colourless, while (255, 255, 200) still
// counts as a tint because of its blue.
bool is_colourless(const Colour& c)
{
    return c.red >= 224 && c.green >= 224 && c.blue >= 224;
}

// The colours blended in order, each by its weight against the weight of the
// colours before it. A colour that follows only weightless ones takes their
// place, so a solid of mass 0 never divides by nothing.
Colour blend_by_weight(const Contributions& colours)
{
    Colour result;
    double running = 0.0;
    bool first = true;
    for (const Contribution& c : colours) {
        // With weights 2, 1 and 3 the first colour is taken whole, the second is blended at 1/2
        // and the third at 3/3, since `running` is 2 and then 3 when they are reached.
        if (first || running <= 0.0)
            result = c.colour;
        else
            result = result.blend(c.colour.packed(), c.weight / running);
        running += c.weight;
        first = false;
    }
    return result;
}

// An empty table gives 0, the same as solids without mass, so callers handle both cases with one
// test.
double total_weight(const Contributions& colours)
{
    double total = 0.0;
    for (const Contribution& c : colours)
        total += c.weight;
    return total;
}

std::int32_t particle_class(double largest_size)
{
    // The bounds are exclusive: a size of 2.0 is still class 1, and 1.0 is class 0.
    if (largest_size > 2.0)
        return 2;
    if (largest_size > 1.0)
        return 1;
    return 0;
}

// Phase alone decides, whatever the mass or particle size; update_sediment() adds its own lower
// limit on mass.
bool is_suspended(const StuffComponent& entry)
{
    return entry.species->phase == Phase::solid_compound;
}

// The suspended solids weighed by their volumes, and the largest particle.
Contributions solids_by_volume(const std::vector<StuffComponent>& entries, double& largest_size)
{
    Contributions solids;
    largest_size = 0.0;
    for (const StuffComponent& entry : entries) {
        // Stopping here also ends the search for the largest particle, so `largest_size` describes
        // just the solids that made it into the table.
        if (solids.full())
            break;
        if (!is_suspended(entry))
            continue;
        largest_size = std::max(largest_size, entry.particle_size);
        solids.add(Colour::from_packed(entry.species->colour),
                   entry.mass / entry.species->density(density_temperature));
    }
    return solids;
}

}  // namespace

// Works in two passes: first everything that tints the liquid is gathered in a table, then the
// table is mixed around its strongest member. Solids and gases are left out, as they have display
// slots of their own.
Colour Stuff::colour() const
{
    Contributions contributions;
    // Colourless substances are filtered out here so that they neither use up a slot nor become
    // the strongest contribution that sets the base colour.
    auto contribute = [&contributions](Colour colour, double weight) {
        if (!is_colourless(colour))
            contributions.add(colour, weight);
    };
    // The indicator and the starch complex are entered before the entries, so a mixture with many
    // coloured substances cannot crowd them out of the table.
    if (indicator)
        contribute(Colour::from_packed(indicator->colour_at(ph)), dye_weight);
    if (starch) {
        // The effect is all or nothing: iodine at 9e-6 mol/L adds no starch colour, at 1e-5 it
        // adds the full dye weight. The iodine itself is still considered in the loop below.
        auto iodine = std::find_if(entries.begin(), entries.end(), [](const StuffComponent& e) {
            return e.species == iodine_aq && e.concentration >= starch_iodine_threshold;
        });
        if (iodine != entries.end())
            contribute(Colour(ColourPreset::starch_iodine), dye_weight);
    }
    for (const StuffComponent& entry : entries) {
        if (contributions.full())
            break;
        const Species* s = entry.species;
        if (s == water_liquid || s == hydrogen_ion || s == hydroxide_ion)
            continue;
        Colour c = Colour::from_packed(s->colour);
        // Dissolved species weigh by concentration and liquids by their share of the total mass,
        // and the two scales are compared directly: a solute at 0.5 mol/L counts as much as a
        // liquid making up half the mass.
        if (s->phase == Phase::aqueous && entry.concentration > 0.0)
            contribute(c, entry.concentration);
        else if (s->phase == Phase::liquid && entry.mass > 0.0 && mass > 0.0)
            contribute(c, entry.mass / mass);
    }
    // This must come before the search below, because max_element returns the end pointer for an
    // empty table and that must not be read.
    if (contributions.empty())
        return Colour(ColourPreset::white);

    // The strongest contribution sets the depth and the others tint it by
    // their strength against it, so a trace entered first never pales a
    // strong colour.
    const Contribution* strongest = std::max_element(
        contributions.begin(), contributions.end(),
        [](const Contribution& a, const Contribution& b) { return a.weight < b.weight; });
    // With weights 0.07, 0.2 and 0.1 the second colour is the base, the others are combined at
    // 0.35 and 0.5, and the result is diluted with 0.2. On a tie the first of the strongest is the
    // base.
    Colour result = strongest->colour;
    for (const Contribution* c = contributions.begin(); c != contributions.end(); ++c)
        if (c != strongest)
            result = result.combine(c->colour, c->weight / strongest->weight);
    // The ratios used in the loop lose the absolute strength, so it is brought back in here.
    return result.dilute(strongest->weight);
}

Colour Stuff::gas_colour() const
{
    struct Gas {
        PackedColour colour;
        double amount;
    };
    std::array<Gas, max_contributions> gases{};
    std::size_t count = 0;
    double total = 0.0;
    for (const StuffComponent& entry : entries) {
        if (count == max_contributions)
            break;
        // Tested before the phase, so one entry with another tag, gas or not, turns the whole
        // result white.
        if (entry.entry_tag != StuffComponent::owned_tag)
            return Colour(ColourPreset::white);
        if (entry.species->phase != Phase::gas)
            continue;
        double n = entry.mass / entry.species->molar_mass;
        gases[count++] = {entry.species->colour, n};
        total += n;
    }
    Colour result(ColourPreset::white);
    // Covers a mixture without gas and keeps the division below from having a zero divisor.
    if (total <= 0.0)
        return result;
    // White gases are not blended in, but their moles remain in `total` and so thin the others: 1
    // mol of a coloured gas beside 3 mol of a white one is blended at 0.25.
    for (std::size_t i = 0; i < count; ++i)
        if (Colour::from_packed(gases[i].colour) != Colour(ColourPreset::white))
            result = result.blend(gases[i].colour, gases[i].amount / total);
    return result;
}

void Stuff::update_colours()
{
    VesselHost* holder = vessel();
    if (!holder)
        return;
    switch (kind) {
    case MixtureKind::gas:
        // The gas colour is stored in the display only; the palette slots sent at the end belong
        // to liquids and solids, hence the early return.
        update_gas_colour();
        return;
    case MixtureKind::solution:
    case MixtureKind::liquid:
        // The liquid comes first because a thin suspension is blended with the liquid colour just
        // stored. The test on `cloudy_volume` also protects the division in
        // update_suspension_colours().
        update_liquid_colours();
        if (holder->display().cloudy_volume > 0.0)
            update_suspension_colours();
        break;
    case MixtureKind::solid:
        update_solid_colours();
        break;
    }
    const auto& colours = holder->display().colours;
    for (int slot : {VesselDisplay::liquid, VesselDisplay::second_liquid, VesselDisplay::sediment,
                     VesselDisplay::sediment_shade})
        holder->set_palette_colour(slot, colours[slot]);
}

void Stuff::update_liquid_colours()
{
    VesselHost* holder = vessel();
    if (!holder)
        return;
    auto& colours = holder->display().colours;
    colours[VesselDisplay::liquid] = colour();
    colours[VesselDisplay::second_liquid] =
        contains(mercury_liquid) ? colours[VesselDisplay::liquid] : Colour(ColourPreset::black);
}

void Stuff::update_gas_colour()
{
    if (VesselHost* holder = vessel())
        holder->display().colours[VesselDisplay::gas] = gas_colour();
}

void Stuff::update_suspension_colours()
{
    VesselHost* holder = vessel();
    if (!holder)
        return;
    VesselDisplay& display = holder->display();
    Contributions solids;
    double largest_size = 0.0;
    for (const StuffComponent& entry : entries) {
        if (solids.full())
            break;
        if (!is_suspended(entry))
            continue;
        largest_size = std::max(largest_size, entry.particle_size);
        // Solid volume in pixels over the cloudy volume, which is in pixels too. A mass of 2 at
        // density 2 with 50 pixels per cm³ in a cloud of 1000 gives 0.05, which counts as thick.
        double weight = entry.mass * holder->pixels_per_cm3() /
                        (entry.species->density(density_temperature) * display.cloudy_volume);
        solids.add(Colour::from_packed(entry.species->colour), weight);
    }
    auto& colours = display.colours;
    double total = total_weight(solids);
    if (total > thick_suspension) {
        colours[VesselDisplay::sediment] = blend_by_weight(solids);
        colours[VesselDisplay::sediment_shade] = colours[VesselDisplay::sediment];
        display.particle_class = particle_class(largest_size);
    } else if (total > 0.0) {
        // A thin cloud shows the liquid through it, and its shade fades out
        // faster still.
        double f = thick_suspension / total - 1.0;
        // `f` rises as the cloud thins: a total of 0.008 gives 0.01 / 0.008 - 1 = 0.25 as the
        // blend factor for the liquid.
        Colour sediment =
            blend_by_weight(solids).blend(colours[VesselDisplay::liquid].packed(), f);
        colours[VesselDisplay::sediment] = sediment;
        colours[VesselDisplay::sediment_shade] = sediment.blend(Colour(ColourPreset::black).packed(), f * f);
    } else {
        colours[VesselDisplay::sediment] = Colour(ColourPreset::white);
        colours[VesselDisplay::sediment_shade] = Colour(ColourPreset::white);
    }
    // Kept to the end because update_sediment() rewrites `cloudy_volume`, the divisor used above.
    // A total of 0 also passes, so a cloud whose solids are gone is cleared.
    if (total < vanishing_suspension)
        update_sediment();
}

// An empty result also stands for solids without mass, which lets a caller tell a missing sediment
// from a white one.
std::optional<Colour> Stuff::sediment_colour() const
{
    double largest_size = 0.0;
    Contributions solids = solids_by_volume(entries, largest_size);
    if (total_weight(solids) <= 0.0)
        return std::nullopt;
    return blend_by_weight(solids);
}

void Stuff::update_solid_colours()
{
    VesselHost* holder = vessel();
    if (!holder)
        return;
    double largest_size = 0.0;
    Contributions solids = solids_by_volume(entries, largest_size);
    // Without solids the display keeps its earlier sediment colours and particle class.
    if (solids.empty())
        return;
    VesselDisplay& display = holder->display();
    display.colours[VesselDisplay::sediment] = blend_by_weight(solids);
    display.colours[VesselDisplay::sediment_shade] = display.colours[VesselDisplay::sediment].highlight();
    display.particle_class = particle_class(largest_size);
}

// Splits the mixture into a clear and a cloudy part, from which settle() then moves volume step by
// step. Volumes are worked out in cm³ and converted to pixels at the end. For other kinds of
// mixture nothing changes, and `suspension_changed` keeps its value.
void Stuff::update_sediment()
{
    VesselHost* holder = vessel();
    if (!holder || (kind != MixtureKind::solution && kind != MixtureKind::liquid))
        return;
    double densest = 0.0;
    double solid_mass = 0.0;
    double solid_volume = 0.0;
    double smallest_size = no_particle_size;
    for (const StuffComponent& entry : entries) {
        double density = entry.species->density(density_temperature);
        if (entry.species->phase == Phase::liquid)
            densest = std::max(densest, density);
        // The negated comparison also skips an entry whose mass is not a number.
        if (!is_suspended(entry) || !(entry.mass > sediment_mass))
            continue;
        solid_mass += entry.mass;
        solid_volume += entry.mass / density;
        smallest_size = std::min(smallest_size, entry.particle_size);
    }

    VesselDisplay& display = holder->display();
    // All of these are reset first, because the branches below set only some of them.
    display.settling_speed = 0.0;
    display.too_thick = false;
    display.sediment_volume = 0;
    display.solids_float = false;
    double sediment = 0.0;
    if (solid_volume == 0.0) {
        display.clear_volume = volume;
        display.cloudy_volume = 0.0;
    } else {
        double liquid_volume = volume - solid_volume;
        display.clear_volume = 0.0;
        display.cloudy_volume = solid_volume;
        // Solids of 4 with a liquid volume of 1 are too thick, as 1 is less than 2. The settling
        // speed then stays 0, so settle() moves nothing.
        if (liquid_volume < solid_volume / 2.0) {
            display.too_thick = true;
        } else {
            // A volume of 14 with solids of 4 leaves 10 of liquid: the cloud starts at 10 - 2 + 4
            // = 12 and can shrink to a sediment of 4.
            display.cloudy_volume = std::trunc(liquid_volume - solid_volume / 2.0 + solid_volume);
            sediment = std::trunc(solid_volume);
            double solid_density = solid_mass / solid_volume;
            display.solids_float = solid_density < densest;
            // The smallest particles set the pace. Density 2 and size 0.001 give 2 × 0.000001 ×
            // 10000 = 0.02, so settle() moves 2% of the column per call.
            display.settling_speed = std::abs(solid_density) * smallest_size * smallest_size * settling_factor;
        }
    }
    double scale = holder->pixels_per_cm3();
    display.clear_volume *= scale;
    display.cloudy_volume *= scale;
    display.sediment_volume = static_cast<std::int32_t>(std::floor(sediment * scale));
    suspension_changed = false;
}

void Stuff::settle()
{
    VesselHost* holder = vessel();
    if (!holder || (kind != MixtureKind::solution && kind != MixtureKind::liquid))
        return;
    VesselDisplay& display = holder->display();
    if (display.cloudy_volume == 0.0)
        return;
    double step = (display.cloudy_volume + display.clear_volume) * display.settling_speed;
    // The cloud never gives up more than lies above the sediment: with 410 cloudy and 400
    // sediment, a step of 20 is cut to 10. The inner maximum keeps the upper bound from falling
    // below the lower one, which std::clamp requires.
    step = std::clamp(step, 0.0, std::max(0.0, display.cloudy_volume - display.sediment_volume));
    display.cloudy_volume -= step;
    display.clear_volume += step;
}

}  // namespace chemistry
