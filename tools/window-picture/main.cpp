// window-picture FILE: draws the main window as the program shows it, with
// water heating over a Bunsen burner, a data-logging probe in it, its curve on
// the graph and the graph's settings open in the toolbox column, and writes
// that picture to FILE (a PNG). The window is never shown: run it with
// QT_QPA_PLATFORM=offscreen. It runs on a clock of its own, so the picture is
// the same every run; the user's settings are not read or touched, and no
// sound is played.

#include <exception>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QSplitter>

#include "kernel/bodies/rigid_body.h"
#include "platform/clock.h"
#include "tools/make-quickstart/offscreen_program.h"
#include "tools/make-quickstart/prepared_bench.h"
#include "ui/app/ezo_app.h"
#include "ui/app/main_frame.h"
#include "ui/commands/document_commands.h"
#include "ui/document/ezo_doc.h"
#include "ui/frames/splitter_frame.h"
#include "ui/graph/scope_control.h"
#include "ui/views/lab_view.h"

namespace {

constexpr int window_width = 1024;
constexpr int window_height = 700;
// The bench top, where a body standing on it has its outline's lower edge.
constexpr int bench = 120;
// A minute and a half of heating: the curve climbs across the graph.
constexpr int ticks = 1700;
constexpr int graph_height = 230;

void set_out(quickstart::PreparedBench& b)
{
    b.take("Tripod", 560, bench);
    kernel::RigidBody& burner = b.take("Bunsen burner", 586, bench);
    kernel::RigidBody& beaker = b.take("250 cm3 beaker", 582, 262);
    b.fill(beaker, "SChem\n=Temp 25\n=Spec H2O[l] 100\nEChem");
    quickstart::PreparedBench::clamp(b.take("A data-logging probe: it takes the next free colour", 606, 266));
    quickstart::PreparedBench::set_gas(burner, 100.0);
}

void draw(ui::CEzoApp& app, platform::ManualClock& clock, const std::string& file)
{
    ui::CMainFrame& window = *app.main_frame();
    window.resize(window_width, window_height);
    quickstart::PreparedBench bench_top(app);
    set_out(bench_top);
    QApplication::processEvents();
    ui::C3WaySplitterFrame& frame = *window.document_frame();
    ui::LabView& view = *frame.lab_pane();
    view.timer().stop();
    auto run = [&](int count) {
        for (int i = 0; i < count; ++i) {
            clock.advance(ui::LabView::timer_period_ms);
            view.OnTimer();
        }
    };
    // The graph's button, once the laboratory has had its first tick; then
    // the graph drawn taller and a page long enough for the whole heating.
    run(1);
    window.commands().update();
    window.commands().action(ui::DocumentCommands::graph_id)->trigger();
    QSplitter& rows = *frame.inner_splitter();
    rows.setSizes({rows.height() - graph_height, graph_height});
    ui::CScopeControl& settings = bench_top.document().graph_settings();
    settings.time_edit()->setText(QStringLiteral("5"));
    run(ticks);
    QApplication::processEvents();
    if (!window.grab().save(QString::fromStdString(file), "PNG"))
        throw std::runtime_error("cannot write " + file);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::ManualClock clock{100'000'000};
    platform::set_clock(&clock);
    const int code = quickstart::run_offscreen(argc, argv, "window-picture", "FILE.png",
                                               [&clock](ui::CEzoApp& app, const char* file) { draw(app, clock, file); });
    platform::set_clock(nullptr);
    return code;
}
