// One advancing tick of a headless scene holding 50 resting bodies and 20
// mixtures, reported as a share of the tick's 50 ms budget ("budget_share").
// The mixtures take the chemistry's standing step (reaction list and totals);
// the rest of the tick (queues, passes, the chemistry pass's walk, redraw of
// the 320 × 240 scene) is the real one.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/image/palette_manager.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/scene_bodies.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/scene/variable_things.h"

namespace {

class BenchBodies : public kernel::SceneBodies {
public:
    kernel::BodyArray& bodies() override { return placed; }
    void queue_rebuild(kernel::RigidBody&) override {}
    void rebuild_queued_images() override {}
    void paint_queued_bodies() override {}
    void clear_redraw_queues() override {}
    bool has_drag_frame() const override { return false; }
    void renew_atmosphere() override {}
    void update_atmosphere() override {}
    std::string_view atmosphere_message() const override { return {}; }

    kernel::BodyArray placed{64};
};

class BenchDocument : public kernel::NullUiHooks {
public:
    kernel::VariableThings* scene() override { return the_scene; }
    kernel::SceneBodies* scene_bodies() override { return &bodies; }

    kernel::VariableThings* the_scene = nullptr;
    BenchBodies bodies;
};

void BM_AdvancingTick(benchmark::State& state)
{
    chemistry::Laboratory laboratory("min.kmf");
    laboratory.width = 320;
    laboratory.height = 240;
    kernel::palette_manager.create_palette();
    BenchDocument document;
    kernel::VariableThings scene;
    scene.initialise(&document, true);
    document.the_scene = &scene;

    std::vector<std::unique_ptr<kernel::RigidBody>> bodies;
    for (int i = 0; i < 50; ++i) {
        bodies.push_back(std::make_unique<kernel::RigidBody>());
        // Placed and resting: settled bodies stay where they are.
        bodies.back()->flags = kernel::body_placed | kernel::body_falls | kernel::body_container;
        document.bodies.placed.add(bodies.back().get());
    }
    std::vector<std::unique_ptr<chemistry::Stuff>> mixtures;
    for (int i = 0; i < 20; ++i) {
        mixtures.push_back(std::make_unique<chemistry::Stuff>());
        scene.add_stuff(mixtures.back().get());
    }
    kernel::Scheduler scheduler(&document);
    scheduler.tick(50);

    for (auto _ : state)
        scheduler.tick(50);

    // Seconds per tick over the 0.050 s a tick may take.
    state.counters["budget_share"] =
        benchmark::Counter(0.050, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    document.bodies.placed.clear(false);
    scene.destroy_all();
}

BENCHMARK(BM_AdvancingTick)->Unit(benchmark::kMicrosecond);

}  // namespace
