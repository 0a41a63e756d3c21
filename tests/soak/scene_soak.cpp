// Many ticks of the busy laboratory under the sanitizers, with a small
// explosion among the blocks once they have settled. The run must end without
// a sanitizer report or leak, with the mixtures' figures where their
// chemistry takes them (a neutralisation warmed, silver chloride came down,
// hot water cooled, water boiled on the burners and logged by a probe, the
// titration past its end point, the Daniell cell at its 1.10 V), every body at
// rest for its last ten seconds, the pipe and wires drawn in place and the
// allocated memory no larger at the end than once the titration is over.
//
// scene_soak [TICKS]: 20 000 ticks unless told.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator statistics (its interface header is not
// installed with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "kernel/constants.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/rubber_fgo.h"
#include "apparatus/cells/meter.h"
#include "apparatus/measuring/probe_log.h"
#include "apparatus/measuring/probe_manager.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "support/busy_scene.h"
#include "tools/qvlab/scene_session.h"

namespace {

// By then the blocks have settled after the blast, the burette has run dry
// and the water boils: from there on the memory stays flat.
constexpr int settling_ticks = 6000;
constexpr long explosion_tick = 2000;
// A body at rest has not moved in the last ten seconds.
constexpr long resting_ticks = 200;
// From this many ticks on the water has boiled and the titration is over.
constexpr long full_run = 15000;
// What the allocator may hold at the end beyond what it held after settling:
// the chemistry's lists grow and shrink with the species present. Over the
// 14 000 ticks of a full run a leak of five bytes a tick goes past it.
constexpr std::size_t allowed_growth = 64 * 1024;

std::size_t allocated_bytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

bool same_box(const kernel::BoundingBox& a, const kernel::BoundingBox& b)
{
    return a.min_x == b.min_x && a.min_y == b.min_y && a.max_x == b.max_x && a.max_y == b.max_y;
}

int fail(const char* message)
{
    std::fprintf(stderr, "scene_soak: %s\n", message);
    return 1;
}

// The grams of a species in the vessel's liquid, 0 without.
double grams_of(const kernel::RigidBody& body, std::string_view formula)
{
    const chemistry::Stuff* liquid = dynamic_cast<const apparatus::Vessel&>(body).give_liquid_stuff();
    double grams = 0.0;
    for (std::size_t i = 0; liquid && i < liquid->entries.size(); ++i)
        if (liquid->entries[i].species->formula == formula)
            grams += liquid->entries[i].mass;
    return grams;
}

// The newest value of the quantity in the channel's log.
double latest_logged(const apparatus::ProbeManager& probes, char letter, int quantity)
{
    const apparatus::ProbeLog* log = probes.find_log(letter);
    if (!log || probes.held_samples == 0)
        return 0.0;
    return log->value_at_slot(quantity, (probes.ring_start + probes.held_samples - 1) % apparatus::ring_size);
}

int soak(long ticks)
{
    using test_support::BusyScene;
    qvlab::SceneSession session;
    BusyScene busy(session);
    const auto temperature = [&busy](int i) {
        return dynamic_cast<const apparatus::Vessel&>(busy.vessel(i)).temperature_now();
    };
    int explosions = 0;
    std::size_t settled_bytes = 0;
    double warmest = 0.0;
    double hottest_water = 0.0;
    std::vector<std::pair<int, kernel::BoundingBox>> resting_bounds;
    for (long tick = 0; tick < ticks; ++tick) {
        if (tick == explosion_tick) {
            busy.set_off_explosion();
            ++explosions;
        }
        session.tick(50);
        warmest = std::max(warmest, temperature(BusyScene::first_neutralisation));
        hottest_water = std::max(hottest_water, temperature(0));
        if (tick + 1 == settling_ticks)
            settled_bytes = allocated_bytes();
        if (tick + 1 == ticks - resting_ticks)
            for (auto walk = session.scene().iterate(kernel::body_placed, 0); const kernel::RigidBody* body = walk.next();)
                resting_bounds.emplace_back(session.id_of(body), body->bounds);
    }
    const std::size_t final_bytes = allocated_bytes();
    const bool long_run = ticks >= full_run;

    const double silver_chloride = grams_of(busy.vessel(BusyScene::first_neutralisation + 1), "AgCl");
    const double hot_water = temperature(BusyScene::first_hot_water);
    const apparatus::ProbeManager& probes = session.probe_manager();
    const double logged = latest_logged(probes, 'R', 0);
    const chemistry::Stuff* titrated = dynamic_cast<const apparatus::Vessel&>(busy.vessel(3)).give_liquid_stuff();
    const double titrated_ph = titrated ? titrated->ph : 0.0;
    double volts = 0.0;
    const bool meter_reads = dynamic_cast<const apparatus::Meter&>(busy.voltmeter()).value(volts);
    int moving = 0;
    for (const auto& [id, bounds] : resting_bounds)
        if (const kernel::RigidBody* body = session.body(id); body && !same_box(body->bounds, bounds)) {
            std::fprintf(stderr, "scene_soak: %s moved in the last ten seconds\n", body->name.c_str());
            ++moving;
        }
    int resting = 0;
    for (auto walk = session.scene().iterate(0, kernel::body_bench); const kernel::RigidBody* body = walk.next();)
        resting += body->name == "block" && !body->supports.empty() ? 1 : 0;
    std::printf("scene_soak: %ld ticks, %d explosions; neutralisation at most %.1f K; %.2f g of silver chloride; "
                "hot water now %.1f K; boiling water at most %.1f K, logged at %.1f K; titrated to pH %.2f; "
                "voltmeter %.3f V; %zu bytes allocated after settling, %zu at the end\n",
                ticks, explosions, warmest, silver_chloride, hot_water, hottest_water, logged, titrated_ph, volts,
                settled_bytes, final_bytes);

    // The acid warmed its test tube as it was neutralised (16 g of water
    // taking some 0.4 kJ); silver chloride came down from the salt water; the
    // hot water cooled towards the room.
    if (!(warmest > chemistry::room_temperature + 3.0))
        return fail("the neutralisation did not warm its test tube");
    if (!(silver_chloride > 0.1))
        return fail("no silver chloride came down from the salt water");
    if (!(hot_water < 80.0 + 273.15 - 1.0))
        return fail("the hot water did not cool");
    // Under the burners the water boils, and the red probe in it logs that.
    if (long_run && !(hottest_water > 370.0))
        return fail("the water on the burner did not boil");
    if (probes.held_samples != std::min<long>(ticks, apparatus::ring_size) || !probes.find_log('R') ||
        !probes.find_log('A'))
        return fail("the probes did not log every tick");
    if (long_run && !(logged > 360.0))
        return fail("the red probe did not log the boiling water");
    if (long_run && !(titrated_ph > 7.0))
        return fail("the titration did not pass its end point");
    if (!meter_reads || std::abs(volts - 1.10) > 0.05)
        return fail("the voltmeter does not read the Daniell cell's 1.10 V");
    if (moving > 0)
        return fail("a body moved in the last ten seconds");
    if (resting != BusyScene::block_count)
        return fail("not every block rests on the bench or another block");
    // A pipe or a wire shows as a rubber line over the bodies until both its
    // ends have rested for half a second.
    const auto& overlays = session.scene().foreground_objects();
    if (std::ranges::any_of(overlays, [](const kernel::ForegroundObject* overlay) {
            return dynamic_cast<const kernel::RubberFGO*>(overlay) != nullptr;
        }))
        return fail("a pipe or a wire is still drawn as a rubber line");
    if (ticks > settling_ticks && final_bytes > settled_bytes + allowed_growth)
        return fail("the memory grew");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    long ticks = 20000;
    if (argc == 2) {
        const std::string_view text = argv[1];
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
        if (error != std::errc() || end != text.data() + text.size() || ticks < 1)
            return fail("the tick count must be a positive whole number");
    }
    const test_support::ApparatusLaboratory laboratory;
    return soak(ticks);
}
