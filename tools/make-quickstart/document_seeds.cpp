// make-document-seeds FOLDER: writes the document fuzzer's seeds into FOLDER,
// each laboratory set out by the program itself on a window that is never
// shown (run it with QT_QPA_PLATFORM=offscreen) and saved by the document's
// own save: a pour in flight with drops on the lip, a thistle funnel on a
// stopper, probes that have logged, circuits, a dropper's drop and a movie.
// Together they reach the readers that plain benches never do.

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>


#include "apparatus/plumbing/spigot.h"
#include "apparatus/solids/lump.h"
#include "chemistry/database/named_objects.h"
#include "chemistry/species/species.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/connection.h"
#include "kernel/connections/stubs.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/scheduler.h"
#include "platform/clock.h"
#include "tools/make-quickstart/offscreen_program.h"
#include "tools/make-quickstart/prepared_bench.h"
#include "tools/make-quickstart/recorded_lesson.h"
#include "ui/app/ezo_app.h"
#include "ui/document/ezo_doc.h"

namespace {

using quickstart::PreparedBench;

constexpr int bench = 120;
// Ticks a pour may take to begin.
constexpr int most_pour_ticks = 60;

std::string mixture(const std::string& specs) { return "SChem\n=Temp 25\n" + specs + "EChem"; }

// A clone of the laboratory's prototype of that name, for the apparatus the
// toolbox hands out only ready made (a copper rod, a bare dropper), standing
// with its outline's lower-left corner at (x, y).
kernel::RigidBody& place(PreparedBench& b, const char* name, int x, int y)
{
    const chemistry::NamedObject* entry = chemistry::find_named_entry(name);
    if (!entry || entry->kind != chemistry::NamedKind::prototype)
        throw std::runtime_error(std::string("no prototype ") + name);
    kernel::VariableThings& scene = *b.document().scene();
    std::unique_ptr<kernel::RigidBody> body =
        static_cast<const kernel::RigidBody*>(entry->value.get())->clone(&scene);
    body->flags |= kernel::body_placed;
    body->set_position(x, y, kernel::Angle(0));
    kernel::RigidBody& placed = *body;
    scene.bodies().add(body.release());
    return placed;
}

void run(PreparedBench& b, int ticks)
{
    for (int i = 0; i < ticks; ++i)
        b.document().scheduler()->tick(50);
}

// The body, carried as the mouse carries it, put down where it stands by a
// pick at its centre: a stopper plugs the neck below it there and a funnel's
// stem finds its stub.
void put_down(PreparedBench& b, kernel::RigidBody& body, const std::function<bool()>& done)
{
    kernel::VariableThings& scene = *b.document().scene();
    const kernel::Point2D at = body.bounds.give_centre();
    body.flags |= kernel::body_carried;
    scene.set_current_body(&body);
    body.pick(0, at.x, at.y, 0);
    scene.clear_current_body();
    run(b, 1);
    if (!done())
        throw std::runtime_error(body.name + " did not take its place");
}

void wire(PreparedBench& b, kernel::RigidBody& from, int from_stub, kernel::RigidBody& to, int to_stub)
{
    kernel::Stub& start = from.give_stub(from_stub);
    kernel::Stub& end = to.give_stub(to_stub);
    kernel::Connection* laid = new kernel::Wire(start, *b.document().scene());
    laid->place_free_end(start.position);
    laid->drag_free_end(end.position);
    laid->attach_end(end);
}

// Salt water poured from a tilted beaker into one below: the stream is
// falling when it is saved.
void pour(PreparedBench& b)
{
    kernel::RigidBody& below = b.take("250 cm3 beaker", 600, bench);
    b.fill(below, mixture("=Spec H2O[l] 20\n"));
    kernel::RigidBody& above = b.take("100 cm3 beaker", 670, 330, 0.0, std::nullopt, 2400);
    b.fill(above, mixture("=Spec H2O[l] 80\n=Spec Na+[aq] 0.1\n=Spec Cl-[aq] 0.1\n"));
    PreparedBench::clamp(above);
    // Until a transfer of the stream is queued, as the file shows it.
    const std::string queued = "Stream_Transfer_Incomp";
    for (int tick = 0; tick < most_pour_ticks; ++tick) {
        run(b, 1);
        const std::vector<std::byte> file = b.document().Serialize();
        const std::string text(reinterpret_cast<const char*>(file.data()), file.size());
        if (text.find(queued) != std::string::npos)
            return;
    }
    throw std::runtime_error("the beaker poured nothing");
}

// A flask plugged with a two-tube stopper, a thistle funnel of acid on one
// tube, magnesium in the flask giving off hydrogen.
void funnel(PreparedBench& b)
{
    kernel::RigidBody& flask = b.take("Conical flask", 400, bench);
    b.fill(flask, mixture("=Spec H2O[l] 50\n=Spec Mg[s] 0.2 0.001\n"));
    run(b, 5);
    auto& stopper = dynamic_cast<apparatus::Spigot&>(b.take("Stopper with two short tubes", 396, 128));
    put_down(b, stopper, [&stopper] { return stopper.plugged() != nullptr; });
    kernel::RigidBody& thistle = b.take("Thistle funnel", 374, 223);
    b.fill(thistle, mixture("=Spec H2O[l] 20\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\n"));
    put_down(b, thistle, [&thistle] {
        const auto* own = dynamic_cast<const kernel::Stubs*>(thistle.stubs.get());
        return own && own->count > 0 && own->stubs[0].connection;
    });
    run(b, 4);
}

// Two probes and a thermometer in water over a lit burner, logging.
void probes(PreparedBench& b)
{
    b.take("Tripod", 560, bench);
    kernel::RigidBody& burner = b.take("Bunsen burner", 586, bench);
    kernel::RigidBody& beaker = b.take("250 cm3 beaker", 582, 262);
    b.fill(beaker, mixture("=Spec H2O[l] 100\n=Spec H+[aq] 0.01\n=Spec Cl-[aq] 0.01\n"));
    PreparedBench::set_gas(burner, 100.0);
    PreparedBench::clamp(b.take("A data-logging probe: it takes the next free colour", 600, 265));
    PreparedBench::clamp(b.take("A data-logging probe: it takes the next free colour", 615, 265));
    PreparedBench::clamp(b.take("Thermometer", 630, 265));
    run(b, 80);
}

// A battery lighting a bulb through an ammeter, a voltmeter across the bulb,
// and a zinc rod and a copper rod in copper sulphate on a coulometer.
void circuits(PreparedBench& b)
{
    kernel::RigidBody& battery = b.take("Battery of 0 to 5 V", 100, bench);
    battery.slider_value = 1.5;
    kernel::RigidBody& bulb = b.take("Light bulb", 250, bench);
    kernel::RigidBody& ammeter = b.take("Ammeter", 400, bench);
    kernel::RigidBody& voltmeter = b.take("Voltmeter", 550, bench);
    run(b, 2);
    wire(b, battery, 1, bulb, 0);
    wire(b, bulb, 1, ammeter, 0);
    wire(b, ammeter, 1, battery, 0);
    wire(b, voltmeter, 0, bulb, 0);
    wire(b, voltmeter, 1, bulb, 1);

    kernel::RigidBody& beaker = b.take("250 cm3 beaker", 800, bench);
    b.fill(beaker, mixture("=Spec H2O[l] 150\n=Spec Cu++[aq] 0.5\n=Spec SO4--[aq] 0.5\n"));
    kernel::RigidBody& zinc = b.take("Zinc rod (Zn)", 810, 170);
    auto& copper = dynamic_cast<apparatus::Lump&>(place(b, "rod", 880, 170));
    copper.set_species(chemistry::find_spec("Cu[s]", false));
    copper.mass = 5;
    PreparedBench::clamp(zinc);
    PreparedBench::clamp(copper);
    kernel::RigidBody& coulometer = b.take("Coulometer, with its reset button", 1000, bench);
    run(b, 2);
    wire(b, coulometer, 0, copper, 0);
    wire(b, coulometer, 1, zinc, 0);
    run(b, 60);
}

// A dropper of indicator held over a beaker lets a drop fall.
void drops(PreparedBench& b)
{
    kernel::RigidBody& beaker = b.take("100 cm3 beaker", 600, bench);
    b.fill(beaker, mixture("=Spec H2O[l] 50\n"));
    kernel::RigidBody& dropper = place(b, "dropper", 615, 200);
    PreparedBench::clamp(dropper);
    b.fill(dropper, mixture("=Spec H2O[l] 1.0\n=Spec Na+[aq] 0.10\n=Spec Cl-[aq] 0.10\n"));
    run(b, 5);
    for (int i = 0; i < 2; ++i) {
        const kernel::Point2D at = dropper.bounds.give_centre();
        dropper.click(0, at.x, at.y, 0);
        run(b, 3);
    }
}

// A movie: a beaker dragged in from the toolbox and let go, a note shown.
void movie(ui::CEzoApp& app, const std::filesystem::path& path)
{
    platform::ManualClock clock{100'000'000};
    platform::set_clock(&clock);
    PreparedBench b(app);
    kernel::RigidBody& water = b.take("250 cm3 beaker", 370, bench);
    b.fill(water, mixture("=Spec H2O[l] 100\n"));
    {
        quickstart::RecordedLesson lesson(app, b.document(), clock);
        lesson.annotate("A beaker from the toolbox.", 560, 110);
        lesson.wait(4);
        lesson.drag_from_toolbox("100 cm3 beaker", {465, 200});
        lesson.click({380, 300});
        lesson.wait(6);
        lesson.hide_annotation();
        lesson.stop();
    }
    b.save(path);
    platform::set_clock(nullptr);
}

void write_seeds(ui::CEzoApp& app, const std::filesystem::path& folder)
{
    const std::pair<const char*, void (*)(PreparedBench&)> benches[] = {
        {"pour.qvs", pour}, {"funnel.qvs", funnel}, {"probes.qvs", probes},
        {"circuits.qvs", circuits}, {"drops.qvs", drops}};
    for (const auto& [name, set_out] : benches) {
        PreparedBench b(app);
        set_out(b);
        b.save(folder / name);
    }
    movie(app, folder / "movie.qvs");
}

}  // namespace

int main(int argc, char** argv)
{
    return quickstart::run_offscreen(argc, argv, "make-document-seeds", "FOLDER",
                                     [](ui::CEzoApp& app, const char* folder) {
                                         std::filesystem::create_directories(folder);
                                         write_seeds(app, folder);
                                     });
}
