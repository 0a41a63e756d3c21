// The busy laboratory of real apparatus (tests/support/busy_scene.h): one of
// its ticks and one full frame of its picture drawn, each as a share of the
// 50 ms budget ("budget_share"), the busy laboratory set up on a fresh bench,
// the laboratory built from the embedded data files, and the scene's
// Scheduler, bodies, pipes, wires and contents saved to and loaded from its
// archive in memory, as a document holds them.

#include <benchmark/benchmark.h>

#include "kernel/image/indexed_image.h"
#include "kernel/scene/variable_things.h"
#include "platform/archive.h"
#include "support/busy_scene.h"
#include "tools/qvlab/scene_session.h"

namespace {

// The busy scene after its bodies have come to rest.
struct SettledBusyScene {
    SettledBusyScene() : busy(session)
    {
        for (int i = 0; i < 1000; ++i)
            session.tick(50);
    }
    qvlab::SceneSession session;
    test_support::BusyScene busy;
};

void BM_BusySceneTick(benchmark::State& state)
{
    const test_support::ApparatusLaboratory laboratory;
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

void BM_PaintBusyFrame(benchmark::State& state)
{
    const test_support::ApparatusLaboratory laboratory;
    SettledBusyScene scene;
    kernel::VariableThings& things = scene.session.scene();
    for (auto _ : state) {
        things.damaged_area = kernel::BoundingBox(1, 1, things.lab_width() - 1, things.lab_height() - 2);
        things.redraw_all();
        things.paint_queued_bodies();
        things.clear_redraw_queues();
        things.flush_dirty_rects();
        benchmark::DoNotOptimize(things.screen_image().get_pixel(640, 300));
    }
    state.counters["budget_share"] =
        benchmark::Counter(0.050, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SetUpBusyScene(benchmark::State& state)
{
    const test_support::ApparatusLaboratory laboratory;
    for (auto _ : state) {
        qvlab::SceneSession session;
        const test_support::BusyScene busy(session);
        benchmark::DoNotOptimize(&busy);
    }
}

void BM_BuildLaboratory(benchmark::State& state)
{
    for (auto _ : state) {
        const test_support::ApparatusLaboratory laboratory;
        benchmark::DoNotOptimize(&laboratory);
    }
}

void BM_SaveBusyScene(benchmark::State& state)
{
    const test_support::ApparatusLaboratory laboratory;
    SettledBusyScene scene;
    for (auto _ : state) {
        platform::ArchiveWriter out;
        scene.session.store(out);
        benchmark::DoNotOptimize(out.bytes().data());
    }
}

void BM_LoadBusyScene(benchmark::State& state)
{
    const test_support::ApparatusLaboratory laboratory;
    platform::ArchiveWriter out;
    {
        SettledBusyScene scene;
        scene.session.store(out);
    }
    qvlab::SceneSession target;
    for (auto _ : state)
        target.load(out.bytes());
    state.counters["bytes"] = static_cast<double>(out.bytes().size());
}

BENCHMARK(BM_BusySceneTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintBusyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetUpBusyScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLaboratory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBusyScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadBusyScene)->Unit(benchmark::kMicrosecond);

}  // namespace
