// Many ticks of a busy headless scene under the sanitizers: sixty blocks
// dropped in stacks onto the bench and twenty mixtures reacting in stand-alone
// vessels, stepped by the real chemistry. The run must end without a
// sanitizer report or leak, with every body at rest and the allocated memory
// no larger at the end than after the first thousand ticks.
//
// scene_soak [TICKS]: 20 000 ticks unless told.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator statistics (its interface header is not
// installed with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "chemistry/data_file.h"
#include "chemistry/laboratory.h"
#include "chemistry/standalone_hosts.h"
#include "chemistry/stuff.h"
#include "kernel/constants.h"
#include "kernel/lab_definition.h"
#include "kernel/listing_seam.h"
#include "kernel/palette_manager.h"
#include "kernel/rigid_body.h"
#include "tools/qvlab/scene_session.h"

namespace {

constexpr int settling_ticks = 1000;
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

// The real mixture step, as the program installs it.
class RealChemistry : public kernel::ChemistryServices {
public:
    void process(chemistry::Stuff& stuff, kernel::VesselBody*) override { stuff.process(stuff.vessel()); }
};

// What each vessel holds, in the data form of the database's mixture blocks,
// and what is poured onto it: acid onto alkali, silver nitrate onto salt
// water, and hot water that only cools in its leaky vessel.
struct Pouring {
    const char* held;
    const char* poured;
};
const Pouring pourings[] = {
    {"SChem\n=Spec H2O[l] 50\n=Spec Na+[aq] 0.9\n=Spec OH-[aq] 0.9\nEChem\n",
     "SChem\n=Spec H2O[l] 50\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\nEChem\n"},
    {"SChem\n=Spec H2O[l] 50\n=Spec Na+[aq] 0.2\n=Spec Cl-[aq] 0.2\nEChem\n",
     "SChem\n=Spec H2O[l] 50\n=Spec Ag+[aq] 0.2\n=Spec NO3-[aq] 0.2\nEChem\n"},
    {"SChem\n=Temp 80\n=Spec H2O[l] 100\nEChem\n", nullptr},
};

std::unique_ptr<chemistry::Stuff> read_mixture(const char* text)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("soak", std::string(text) + "End\n"),
                           chemistry::DataFile::Mode::strict);
    in.read_identifier();
    return std::make_unique<chemistry::Stuff>(in, 0.0);
}

struct Vessel {
    std::unique_ptr<chemistry::StandaloneVessel> vessel;
    std::unique_ptr<chemistry::StandaloneContents> contents;
};

int fail(const char* message)
{
    std::fprintf(stderr, "scene_soak: %s\n", message);
    return 1;
}

int soak(long ticks)
{
    qvlab::SceneSession session;
    // Twelve stacks of five blocks, each block dropped 40 pixels onto the one
    // below it.
    for (int column = 0; column < 12; ++column)
        for (int level = 0; level < 5; ++level)
            if (!session.place("block", 10 + 105 * column, 160 + 100 * level, 0))
                return fail("the laboratory has no block");

    std::vector<Vessel> vessels;
    for (int i = 0; i < 20; ++i) {
        Vessel v;
        v.vessel = std::make_unique<chemistry::StandaloneVessel>(50.0, 0.2, chemistry::room_temperature);
        v.contents =
            std::make_unique<chemistry::StandaloneContents>(chemistry::ContentsHost::Kind::liquid, v.vessel.get());
        const Pouring& pouring = pourings[i % std::size(pourings)];
        v.contents->take(read_mixture(pouring.held));
        if (pouring.poured)
            v.contents->give_stuff()->add(*read_mixture(pouring.poured), -1.0);
        session.scene().add_stuff(v.contents->give_stuff());
        vessels.push_back(std::move(v));
    }

    RealChemistry chemistry;
    kernel::ChemistryServices* previous = kernel::set_chemistry_services(&chemistry);
    std::size_t settled_bytes = 0;
    double warmest = 0.0;
    for (long tick = 0; tick < ticks; ++tick) {
        session.tick(50);
        warmest = std::max(warmest, vessels[0].vessel->temperature());
        if (tick + 1 == settling_ticks)
            settled_bytes = allocated_bytes();
    }
    const std::size_t final_bytes = allocated_bytes();
    kernel::set_chemistry_services(previous);

    // The acid warmed its vessel as it was neutralised; the hot water cooled
    // towards the room.
    if (!(warmest > chemistry::room_temperature + 1.0))
        return fail("the neutralisation did not warm its vessel");
    if (!(vessels[2].vessel->temperature() < 80.0 + 273.15 - 1.0))
        return fail("the hot water did not cool");
    for (auto walk = session.scene().iterate(kernel::body_unsettled, 0); walk.next();)
        return fail("a body is still moving");
    int resting = 0;
    for (auto walk = session.scene().iterate(0, kernel::body_bench); const kernel::RigidBody* body = walk.next();)
        resting += body->supports.empty() ? 0 : 1;
    if (resting != 60)
        return fail("not every block rests on the bench or another block");
    if (ticks > settling_ticks && final_bytes > settled_bytes + allowed_growth) {
        std::fprintf(stderr, "scene_soak: memory grew from %zu to %zu bytes\n", settled_bytes, final_bytes);
        return 1;
    }
    while (session.scene().stuff_count() > 0)
        session.scene().remove_stuff_at(0);
    std::printf("scene_soak: neutralisation at most %.1f K, now %.1f K; hot water now %.1f K; %ld ticks, %zu bytes allocated after settling, %zu at the end\n",
                warmest, vessels[0].vessel->temperature(), vessels[2].vessel->temperature(), ticks,
                settled_bytes, final_bytes);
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
