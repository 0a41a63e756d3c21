// One equilibrium step of a ten-species mixture: a weak acid with its salt, a
// precipitating silver chloride, an indicator, in 100 g of water. The step is
// the search, the planning and the applying of every active reaction; each
// iteration starts again from the same mixture.

#include <memory>
#include <utility>

#include <benchmark/benchmark.h>

#include "chemistry/species/indicator.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/standalone_hosts.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/well_known_species.h"

namespace {

using namespace chemistry;

std::unique_ptr<Stuff> ten_species_mixture()
{
    const std::pair<const char*, double> moles[] = {
        {"H2O[l]", 100.0 / 18.015}, {"H+[aq]", 1e-8},       {"OH-[aq]", 1e-8},     {"CH3COOH[aq]", 0.01},
        {"CH3COO-[aq]", 0.005},     {"Na+[aq]", 0.005},     {"Ag+[aq]", 0.002},    {"NO3-[aq]", 0.002},
        {"Cl-[aq]", 0.002},         {"AgCl[su]", 0.001},
    };
    auto stuff = std::make_unique<Stuff>();
    for (const auto& [text, n] : moles) {
        const Species* s = find_spec(text, true);
        stuff->add_mass(s, n * s->molar_mass, 0.001);
    }
    stuff->indicator = indicators.find("Universal");
    stuff->has_indicator = stuff->indicator != nullptr;
    stuff->recalculate();
    return stuff;
}

void equilibrium_step(benchmark::State& state)
{
    Laboratory lab("min.kmf");
    resolve_well_known_species();
    resolve_late_well_known_species();
    StandaloneVessel beaker(400.0, 0.0, 298.0);
    StandaloneContents liquid(ContentsHost::Kind::liquid, &beaker);
    const std::unique_ptr<Stuff> start = ten_species_mixture();
    liquid.take(ten_species_mixture());
    Stuff& stuff = *liquid.give_stuff();
    for (auto _ : state) {
        state.PauseTiming();
        stuff = *start;
        stuff.recalculate();
        state.ResumeTiming();
        stuff.find_reactions(true);
        stuff.plan_reactions();
        bool flame = false;
        for (StuffReaction& record : stuff.reactions) {
            double applied = 0.0;
            if (record.active)
                record.apply(stuff, flame, applied);
        }
        stuff.recalculate();
        benchmark::DoNotOptimize(stuff.entries.data());
    }
    state.counters["reactions"] = static_cast<double>(stuff.reactions.size());
    reset_well_known_species();
}

BENCHMARK(equilibrium_step)->Unit(benchmark::kMicrosecond);

}  // namespace
