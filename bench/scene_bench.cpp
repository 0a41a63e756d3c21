// The busy headless scene (tests/support/busy_scene.h) of the whole embedded
// laboratory: one of its ticks as a share of the 50 ms budget
// ("budget_share"), the laboratory built from the embedded data files, and
// the scene's Scheduler, bodies, pipes and contacts saved to and loaded from
// its archive in memory, as a document holds them (its mixtures' vessels lie
// outside the scene, which the archive refuses).

#include <benchmark/benchmark.h>

#include <memory>

#include "chemistry/database/laboratory.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/image/palette_manager.h"
#include "platform/archive.h"
#include "support/busy_scene.h"
#include "tools/qvlab/scene_session.h"

namespace {

// The laboratory for the scene cases; the build case makes its own.
class LaboratoryScope {
public:
    LaboratoryScope()
    {
        kernel::palette_manager.create_palette();
        laboratory_.reset(&kernel::ensure_laboratory(kernel::kernel_laboratory_hooks()));
    }

private:
    std::unique_ptr<chemistry::Laboratory> laboratory_;
};

// The busy scene after its bodies have come to rest.
struct SettledBusyScene {
    explicit SettledBusyScene(bool with_mixtures = true) : busy(session, with_mixtures)
    {
        for (int i = 0; i < 1000; ++i)
            session.tick(50);
    }
    qvlab::SceneSession session;
    test_support::BusyScene busy;
};

void BM_BusySceneTick(benchmark::State& state)
{
    const LaboratoryScope laboratory;
    SettledBusyScene scene;
    // A small blast every ten seconds of simulated time keeps blocks falling.
    int ticks = 0;
    for (auto _ : state) {
        if (++ticks % 200 == 0)
            scene.busy.set_off_explosion();
        scene.session.tick(50);
    }
    // Seconds per tick over the 0.050 s a tick may take.
    state.counters["budget_share"] =
        benchmark::Counter(0.050, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BuildLaboratory(benchmark::State& state)
{
    kernel::palette_manager.create_palette();
    for (auto _ : state) {
        const std::unique_ptr<chemistry::Laboratory> laboratory(
            &kernel::ensure_laboratory(kernel::kernel_laboratory_hooks()));
        benchmark::DoNotOptimize(laboratory.get());
    }
}

void BM_SaveBusyScene(benchmark::State& state)
{
    const LaboratoryScope laboratory;
    SettledBusyScene scene(false);
    for (auto _ : state) {
        platform::ArchiveWriter out;
        scene.session.store(out);
        benchmark::DoNotOptimize(out.bytes().data());
    }
}

void BM_LoadBusyScene(benchmark::State& state)
{
    const LaboratoryScope laboratory;
    platform::ArchiveWriter out;
    {
        SettledBusyScene scene(false);
        scene.session.store(out);
    }
    qvlab::SceneSession target;
    for (auto _ : state)
        target.load(out.bytes());
    state.counters["bytes"] = static_cast<double>(out.bytes().size());
}

BENCHMARK(BM_BusySceneTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildLaboratory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBusyScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadBusyScene)->Unit(benchmark::kMicrosecond);

}  // namespace
