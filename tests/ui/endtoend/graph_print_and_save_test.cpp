// A student's session in the real main window, by the toolbar, the menus and
// the mouse: a graph that pauses when full and is continued, a laboratory
// printed with its graph, and an example kept under a name of one's own.

#include <string>

#include <QCheckBox>
#include <QFile>
#include <QPrinter>
#include <QTest>
#include <zlib.h>

#include "apparatus/measuring/probe_manager.h"
#include "lab_window_fixture.h"
#include "ui/commands/document_commands.h"
#include "ui/graph/scope.h"
#include "ui/graph/scope_control.h"
#include "ui/toolbox/reagent_group.h"
#include "ui/toolbox/resource_button.h"
#include "ui/toolbox/resource_view.h"

namespace {

using ui::DocumentCommands;

constexpr int meters_page = 12;

// What a PDF file draws: its compressed streams, inflated one after another
// (a picture's stream is not inflated and adds nothing).
std::string drawing_of(const QByteArray& pdf)
{
    std::string drawn;
    const QByteArray open = "stream\n";
    for (qsizetype at = pdf.indexOf(open); at >= 0; at = pdf.indexOf(open, at)) {
        at += open.size();
        const qsizetype end = pdf.indexOf("endstream", at);
        if (end < 0)
            break;
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            break;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.constData() + at));
        z.avail_in = static_cast<uInt>(end - at);
        char out[4096];
        int result = Z_OK;
        while (result == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            result = inflate(&z, Z_NO_FLUSH);
            drawn.append(out, sizeof out - z.avail_out);
        }
        inflateEnd(&z);
        at = end + qsizetype(sizeof "endstream" - 1);
    }
    return drawn;
}

class Session : public test_support::LabWindowFixture {
protected:
    void command(int id) const
    {
        main_frame().commands().update();
        main_frame().commands().action(id)->trigger();
    }
    ui::ResourceView& toolbox() const { return *frame().resource_view(); }
    ui::CScopeControl& settings() const { return document().graph_settings(); }
    ui::CScope& graph() const { return dynamic_cast<ui::CScope&>(*frame().graph_pane()); }
    apparatus::ProbeManager& probes() const { return *document().probe_manager(); }

    // The data-logging probe pressed on its button in the Meters and Probes
    // page, dragged onto the bench and let go there; it logs as the red probe.
    void drag_in_probe()
    {
        command(DocumentCommands::page_ids[meters_page - 1]);
        const ui::ResourceButton* button = nullptr;
        for (const auto& b : toolbox().give_group()->give_buttons())
            if (std::string_view(b->give_prototype_name()) == "probe")
                button = b.get();
        ASSERT_NE(button, nullptr);
        QWidget* pane = toolbox().viewport();
        const QPoint on_button(button->give_position().x + 10, button->give_position().y + 10);
        const kernel::Point2D client = view().lab_to_client({300, 300});
        const QPoint in_view = pane->mapFromGlobal(view().viewport()->mapToGlobal(QPoint(client.x, client.y)));
        QTest::mousePress(pane, Qt::LeftButton, {}, on_button);
        QTest::mouseMove(pane, on_button + QPoint(4, 0));
        QTest::mouseMove(pane, in_view);
        QTest::mouseRelease(pane, Qt::LeftButton, {}, in_view);
        run_ticks(2);
        ASSERT_NE(probes().find_channel('R')->body, nullptr);
    }

    // The Graph button, then the panel's time per division typed.
    void show_graph(const char* per_division)
    {
        command(DocumentCommands::graph_id);
        ASSERT_NE(settings().panel(), nullptr);
        settings().time_edit()->selectAll();
        QTest::keyClicks(settings().time_edit(), QString::fromUtf8(per_division));
    }
    bool paused() const { return (document().flags().pause_mask & kernel::pause_user) != 0; }
};

TEST_F(Session, AGraphThatPausesWhenFullLogsOnEachTimeItIsContinued)
{
    drag_in_probe();
    show_graph("0.5");
    QCheckBox& auto_pause = *settings().auto_pause_box();
    QTest::mouseClick(&auto_pause, Qt::LeftButton, {}, QPoint(4, auto_pause.height() / 2));
    ASSERT_TRUE(settings().auto_pause());

    for (int i = 0; i < 2000 && !paused(); ++i)
        run_ticks(1);
    ASSERT_TRUE(paused());
    EXPECT_FALSE(graph().fits(probes().total_samples + 1));

    for (int time = 1; time <= 3; ++time) {
        SCOPED_TRACE(time);
        command(DocumentCommands::pause_id);
        ASSERT_FALSE(paused());
        const int logged = probes().total_samples;
        run_ticks(40);
        EXPECT_FALSE(paused());
        EXPECT_GE(probes().total_samples, logged + 35);
        // The new page starts at the graph's left edge.
        EXPECT_LT(graph().page_origin, -logged + 2);
        // Full again: it pauses again.
        for (int i = 0; i < 2000 && !paused(); ++i)
            run_ticks(1);
        ASSERT_TRUE(paused());
    }
}

TEST_F(Session, ALaboratoryPrintedToPdfHasItsGraphBelowIt)
{
    drag_in_probe();
    show_graph("2");
    run_ticks(100);
    const QString path = QString::fromStdString(file("bench.pdf").string());
    ui::prompts().set_up_print = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    };
    view().OnFilePrint();
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const std::string page = drawing_of(pdf.readAll());
    // Under the laboratory's picture, the graph's grey grid with the red
    // probe's curve across it.
    EXPECT_NE(page.find(" Do\n"), std::string::npos);
    EXPECT_NE(page.find("0.501960813 0.501960813 0.501960813 SCN"), std::string::npos);
    EXPECT_NE(page.find("1 0 0 SCN"), std::string::npos);
}

TEST_F(Session, AnExampleKeptUnderANameOfOnesOwnIsAskedAboutBeforeNew)
{
    ui::program_directory = QUORVEL_SOURCE_DIR;
    main_frame().example_action(4)->trigger();
    ASSERT_EQ(app->example_document, ui::current_document);
    save_path = file("my titration.qvs").string();
    main_frame().save_as_action()->trigger();
    ASSERT_EQ(document().title(), "my titration.qvs");
    command(DocumentCommands::tap_id);
    ASSERT_TRUE(document().IsModified());
    answer = ui::SaveAnswer::cancel;
    app->OnFileNew();
    EXPECT_EQ(asked, std::vector<std::string>{"my titration.qvs"});
    EXPECT_EQ(document().title(), "my titration.qvs");
}

}  // namespace
