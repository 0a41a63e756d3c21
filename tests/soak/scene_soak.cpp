// Many ticks of the busy headless scene under the sanitizers, with a small
// explosion among the stacks once they have settled. The run must end without
// a sanitizer report or leak, with every body at rest, both pipes drawn in
// place and the allocated memory no larger at the end than after the first
// thousand ticks.
//
// scene_soak [TICKS]: 20 000 ticks unless told.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator statistics (its interface header is not
// installed with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "chemistry/database/laboratory.h"
#include "kernel/constants.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/image/palette_manager.h"
#include "kernel/bodies/rigid_body.h"
#include "support/busy_scene.h"
#include "tools/qvlab/scene_session.h"

namespace {

constexpr int settling_ticks = 1000;
constexpr long explosion_tick = 2000;
// What the allocator may hold at the end beyond what it held after settling:
// the chemistry's lists grow and shrink with the species present.
constexpr std::size_t allowed_growth = 256 * 1024;

std::size_t allocated_bytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

int fail(const char* message)
{
    std::fprintf(stderr, "scene_soak: %s\n", message);
    return 1;
}

int soak(long ticks)
{
    qvlab::SceneSession session;
    test_support::BusyScene busy(session);
    int explosions = 0;
    std::size_t settled_bytes = 0;
    double warmest = 0.0;
    for (long tick = 0; tick < ticks; ++tick) {
        if (tick == explosion_tick) {
            busy.set_off_explosion();
            ++explosions;
        }
        session.tick(50);
        warmest = std::max(warmest, busy.vessel(0).temperature());
        if (tick + 1 == settling_ticks)
            settled_bytes = allocated_bytes();
    }
    const std::size_t final_bytes = allocated_bytes();

    // The acid warmed its vessel as it was neutralised; the hot water cooled
    // towards the room.
    if (!(warmest > chemistry::room_temperature + 1.0))
        return fail("the neutralisation did not warm its vessel");
    if (!(busy.vessel(2).temperature() < 80.0 + 273.15 - 1.0))
        return fail("the hot water did not cool");
    // The bench never falls: a blast's mark on it means nothing.
    for (auto walk = session.scene().iterate(kernel::body_unsettled | kernel::body_falls, 0); walk.next();)
        return fail("a body is still moving");
    int resting = 0;
    for (auto walk = session.scene().iterate(0, kernel::body_bench); const kernel::RigidBody* body = walk.next();)
        resting += body->supports.empty() ? 0 : 1;
    if (resting != test_support::BusyScene::block_count)
        return fail("not every block rests on the bench or another block");
    // A pipe shows as a rubber line over the bodies until both its ends have
    // rested for half a second; the scene has no other overlay.
    if (!session.scene().foreground_objects().empty())
        return fail("a pipe is still drawn as a rubber line");
    if (ticks > settling_ticks && final_bytes > settled_bytes + allowed_growth) {
        std::fprintf(stderr, "scene_soak: memory grew from %zu to %zu bytes\n", settled_bytes, final_bytes);
        return 1;
    }
    std::printf("scene_soak: %ld ticks, %d explosions; neutralisation at most %.1f K, now %.1f K; hot water now %.1f K; "
                "%zu bytes allocated after settling, %zu at the end\n",
                ticks, explosions, warmest, busy.vessel(0).temperature(), busy.vessel(2).temperature(), settled_bytes,
                final_bytes);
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
    kernel::palette_manager.create_palette();
    const std::unique_ptr<chemistry::Laboratory> laboratory(
        &kernel::ensure_laboratory(kernel::kernel_laboratory_hooks()));
    return soak(ticks);
}
