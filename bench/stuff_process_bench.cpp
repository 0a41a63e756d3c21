// Stuff::process on a busy mixture, and one pass over 50 mixtures. The tick
// has 50 ms: the counter "tick_share" is the pass's share of it.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/retired_stuff.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/standalone_hosts.h"
#include "chemistry/species/well_known_species.h"

namespace {

using namespace chemistry;

struct Database {
    Database() : lab("min.kmf")
    {
        if (!water_liquid)
            resolve_well_known_species();
        resolve_late_well_known_species();
    }
    Laboratory lab;
};

// Copper sulphate, acetic acid, silver nitrate and salt in 100 g of water.
struct BusyBeaker {
    BusyBeaker() : vessel(60.0, 0.5, 298.0), contents(ContentsHost::Kind::liquid, &vessel)
    {
        auto stuff = std::make_unique<Stuff>();
        auto add = [&](const char* text, double mol) {
            const Species* s = find_spec(text, true);
            stuff->add_mass(s, mol * s->molar_mass, 0.001);
        };
        add("H2O[l]", 100.0 / 18.015);
        add("H+[aq]", 1e-8);
        add("OH-[aq]", 1e-8);
        add("Cu++[aq]", 0.01);
        add("SO4--[aq]", 0.01);
        add("CH3COOH[aq]", 0.01);
        add("Ag+[aq]", 0.001);
        add("NO3-[aq]", 0.001);
        add("Na+[aq]", 0.01);
        add("Cl-[aq]", 0.01);
        stuff->recalculate();
        contents.take(std::move(stuff));
    }
    void step()
    {
        vessel.clear_equation();
        contents.give_stuff()->process(&vessel);
    }
    StandaloneVessel vessel;
    StandaloneContents contents;
};

constexpr double tick_seconds = 0.05;

void BM_ProcessBusyMixture(benchmark::State& state)
{
    Database db;
    BusyBeaker beaker;
    for (auto _ : state)
        beaker.step();
    free_retired_stuff();
}
BENCHMARK(BM_ProcessBusyMixture)->Unit(benchmark::kMicrosecond);

void BM_PassOverFiftyMixtures(benchmark::State& state)
{
    Database db;
    std::vector<std::unique_ptr<BusyBeaker>> beakers;
    for (int i = 0; i < 50; ++i)
        beakers.push_back(std::make_unique<BusyBeaker>());
    for (auto _ : state) {
        for (auto& beaker : beakers)
            beaker->step();
        free_retired_stuff();
    }
    state.counters["tick_share"] =
        benchmark::Counter(tick_seconds, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_PassOverFiftyMixtures)->Unit(benchmark::kMillisecond);

}  // namespace
