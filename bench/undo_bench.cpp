// Undo on a busy document: a checkpoint (the whole body written into a
// snapshot, the oldest of ten dropped) and a restore (the laboratory read
// back from a snapshot into a fresh scene and swapped in), each as a share of
// the 50 ms tick ("budget_share"). The document holds the soak's numbers on
// real apparatus: sixty bodies on the bench, twenty of them beakers each with
// a mixture, so that every snapshot writes and reads the mixtures too.

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/database/named_objects.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/constants.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/scheduler.h"
#include "platform/audio.h"
#include "platform/profile.h"
#include "ui/app/ezo_app.h"
#include "ui/app/prompts.h"
#include "ui/document/ezo_doc.h"

namespace {

constexpr int block_count = 40;
constexpr int beaker_count = 20;
constexpr int settling_ticks = 200;

kernel::RigidBody& place(ui::CEzoDoc& document, const char* name, int x, int y)
{
    const chemistry::NamedObject* entry = chemistry::find_named_entry(name);
    const auto& prototype = *static_cast<const kernel::RigidBody*>(entry->value.get());
    std::unique_ptr<kernel::RigidBody> body = prototype.clone(document.scene());
    body->flags |= kernel::body_placed;
    body->set_position(x, y, kernel::Angle(0));
    kernel::RigidBody& placed = *body;
    document.scene()->bodies().add(body.release());
    return placed;
}

// Acid, salt water or warm water, in turn.
std::string mixture_for(int i)
{
    switch (i % 3) {
    case 0:
        return "SChem\n=Temp 25\n=Spec H2O[l] 40\n=Spec H+[aq] 0.01\n=Spec Cl-[aq] 0.01\nEChem\nEnd\n";
    case 1:
        return "SChem\n=Temp 25\n=Spec H2O[l] 40\n=Spec Na+[aq] 0.01\n=Spec Cl-[aq] 0.01\nEChem\nEnd\n";
    default:
        return "SChem\n=Temp 60\n=Spec H2O[l] 40\nEChem\nEnd\n";
    }
}

void fill(kernel::RigidBody& beaker, int i)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("bench", mixture_for(i)),
                           chemistry::DataFile::Mode::strict);
    in.read_identifier();
    const chemistry::Stuff stuff(in, 0.0);
    dynamic_cast<apparatus::Vessel&>(beaker).add_stuff(stuff.volume, stuff, 0);
}

class BusyDocument {
public:
    BusyDocument()
    {
        platform::set_profile(&profile_);
        platform::set_audio_backend(&audio_);
        ui::prompts().show_message = [](const std::string& text) { std::cerr << text << '\n'; };
        app_.OnFileNew();
        ui::CEzoDoc& doc = document();
        for (int i = 0; i < block_count; ++i)
            place(doc, "block", 80 + 100 * (i % 10), 300 + 60 * (i / 10));
        for (int i = 0; i < beaker_count; ++i)
            fill(place(doc, "beaker_100", 60 + 55 * i, 700), i);
        for (int i = 0; i < settling_ticks; ++i)
            doc.scheduler()->tick(50);
    }
    ~BusyDocument()
    {
        platform::set_audio_backend(nullptr);
        platform::set_profile(nullptr);
    }
    ui::CEzoDoc& document() const { return *ui::current_document; }

private:
    platform::MemoryProfile profile_;
    platform::NullAudio audio_;
    ui::CEzoApp app_;
};

void report_share(benchmark::State& state, ui::CEzoDoc& doc, std::size_t snapshot_bytes)
{
    kernel::VariableThings& scene = *doc.scene();
    state.counters["bodies"] = scene.bodies().count() + scene.lifted().count();
    state.counters["mixtures"] = scene.stuff_count();
    state.counters["budget_share"] =
        benchmark::Counter(0.050, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["snapshot_bytes"] = static_cast<double>(snapshot_bytes);
}

void BM_Checkpoint(benchmark::State& state)
{
    BusyDocument busy;
    ui::CEzoDoc& doc = busy.document();
    for (auto _ : state)
        doc.checkpoint();
    report_share(state, doc, doc.undo_table.entries().back().bytes->size());
}

void BM_Restore(benchmark::State& state)
{
    BusyDocument busy;
    ui::CEzoDoc& doc = busy.document();
    const std::vector<std::byte> snapshot = *doc.take_snapshot();
    for (auto _ : state)
        if (!doc.restore_snapshot(snapshot))
            state.SkipWithError("the snapshot was not restored");
    report_share(state, doc, snapshot.size());
}

BENCHMARK(BM_Checkpoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
