#include "ui/graph/scope_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "lab_window_fixture.h"
#include "ui/bars/label_fonts.h"
#include "ui/commands/document_commands.h"
#include "ui/frames/splitter_frame.h"
#include "ui/graph/scope.h"
#include "ui/toolbox/resource_view.h"

namespace {

using ui::CScopeControl;

class CountingGraph final : public ui::GraphLayout {
public:
    void relayout() override { ++relayouts; }
    void erase_data() override { ++erases; }
    int relayouts = 0;
    int erases = 0;
};

class GraphPanel : public test_support::LabWindowFixture {
protected:
    GraphPanel()
    {
        settings().graph = &graph;
        main_frame().commands().update();
        main_frame().commands().action(ui::DocumentCommands::graph_id)->trigger();
    }
    ~GraphPanel() override
    {
        if (ui::current_document)
            settings().graph = nullptr;
    }

    CScopeControl& settings() const { return document().graph_settings(); }
    QWidget& panel() const { return *settings().panel(); }

    CountingGraph graph;
};

TEST_F(GraphPanel, TheGraphCommandShowsThePanelInTheToolboxPane)
{
    ASSERT_NE(settings().panel(), nullptr);
    EXPECT_EQ(panel().parentWidget(), frame().resource_view()->panel_parent());
    EXPECT_EQ(panel().font(), ui::normal_label_font());
    EXPECT_EQ(settings().quantity_box()->count(), CScopeControl::plotted_quantities);
    EXPECT_EQ(settings().quantity_box()->itemText(5), QStringLiteral("Mass"));
    EXPECT_EQ(settings().max_edit()->text(), QStringLiteral("120"));
    EXPECT_EQ(settings().time_edit()->text(), QStringLiteral("2"));
    EXPECT_EQ(settings().erase_button()->size(), QSize(39, 39));
    EXPECT_FALSE(settings().erase_button()->icon().isNull());
    settings().erase_button()->click();
    EXPECT_EQ(graph.erases, 1);
    EXPECT_GE(graph.relayouts, 1);
}

TEST_F(GraphPanel, EnterAndEscapeLeaveThePanelOpen)
{
    main_frame().show();
    ASSERT_TRUE(panel().isVisibleTo(frame().toolbox_pane()));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(settings().max_edit(), key);
        QTest::keyClick(&panel(), key);
        ASSERT_NE(settings().panel(), nullptr);
        EXPECT_TRUE(panel().isVisibleTo(frame().toolbox_pane())) << key;
    }
}

TEST_F(GraphPanel, OrpLimitsAdmitMilliAndTheOthersNoPrefix)
{
    for (int q = 0; q < CScopeControl::plotted_quantities; ++q) {
        settings().quantity_box()->setCurrentIndex(q);
        EXPECT_EQ(settings().quantity(0), q);
        const int range = q == CScopeControl::orp ? 4 : 3;
        EXPECT_EQ(settings().maximum(0, q).range, range) << q;
        EXPECT_EQ(settings().minimum(0, q).range, range) << q;
    }
}

TEST_F(GraphPanel, ATypedLimitIsClampedToItsRange)
{
    const int before = graph.relayouts;
    QTest::keyClicks(settings().max_edit(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(settings().maximum(0, 0).value, 1000.0);
    settings().max_edit()->setText(QStringLiteral("5000"));
    EXPECT_DOUBLE_EQ(settings().maximum(0, 0).value, 1000.0);
    EXPECT_GT(graph.relayouts, before);
    settings().min_edit()->setText(QStringLiteral("-20"));
    EXPECT_DOUBLE_EQ(settings().minimum(0, 0).value, -20.0);
}

TEST_F(GraphPanel, AHeldSpinSteps)
{
    ui::AcceleratingSpin& spin = *settings().max_spin();
    QTest::mousePress(&spin.up(), Qt::LeftButton);
    EXPECT_EQ(spin.pressed_at, clock.milliseconds());
    const struct {
        int held;
        int acceleration;
    } cases[] = {{1000, 1}, {2000, 1}, {3000, 2}, {6000, 3}, {9000, 4}, {13000, 5}};
    const std::int64_t pressed = spin.pressed_at;
    for (const auto& c : cases) {
        clock.set(pressed + c.held);
        EXPECT_EQ(spin.acceleration(), c.acceleration) << c.held;
    }
    QTest::mouseRelease(&spin.up(), Qt::LeftButton);
    EXPECT_EQ(spin.pressed_at, 0);
    EXPECT_DOUBLE_EQ(settings().maximum(0, 0).value, 120.1);
    EXPECT_EQ(settings().max_edit()->text(), QStringLiteral("120.1"));

    spin.pressed_at = clock.milliseconds();
    clock.advance(9000);
    spin.on_delta(-1);
    EXPECT_DOUBLE_EQ(settings().maximum(0, 0).value, 170.0);
    spin.on_delta(1);
    EXPECT_DOUBLE_EQ(settings().maximum(0, 0).value, 120.0);
}

TEST_F(GraphPanel, SelectingTheOtherPlotRefillsTheFields)
{
    settings().select_plot(1);
    settings().quantity_box()->setCurrentIndex(1);
    EXPECT_EQ(settings().max_edit()->text(), QStringLiteral("14"));
    settings().select_plot(0);
    EXPECT_EQ(settings().quantity_box()->currentIndex(), 0);
    EXPECT_EQ(settings().max_edit()->text(), QStringLiteral("120"));
    EXPECT_EQ(settings().selected_plot(), 0);
    settings().select_plot(1);
    EXPECT_EQ(settings().quantity_box()->currentIndex(), 1);
    EXPECT_EQ(settings().quantity_name(1), "pH");
}

// The panel and the graph of the real window.
class GraphInWindow : public test_support::LabWindowFixture {
protected:
    void command(int id) const
    {
        main_frame().commands().update();
        main_frame().commands().action(id)->trigger();
    }
    CScopeControl& settings() const { return document().graph_settings(); }
    ui::CScope& graph() const { return dynamic_cast<ui::CScope&>(*frame().graph_pane()); }
};

TEST_F(GraphInWindow, AClickInTheGraphOpensItsSettingsInTheToolboxColumn)
{
    command(ui::DocumentCommands::graph_id);
    // A page of the toolbox takes the panel's place; the graph stays.
    command(ui::DocumentCommands::page_ids[9]);
    ASSERT_EQ(settings().panel(), nullptr);
    ASSERT_GE(graph().height(), ui::C3WaySplitterFrame::graph_shown_height);
    QTest::mouseClick(&graph(), Qt::LeftButton, {}, QPoint(100, 60));
    ASSERT_NE(settings().panel(), nullptr);
    EXPECT_EQ(settings().panel()->parentWidget(), frame().resource_view()->panel_parent());
    EXPECT_EQ(document().flags().pause_mask, 0);
}

TEST_F(GraphInWindow, EveryControlOfThePanelStandsWholeInTheToolboxColumn)
{
    main_frame().show();
    command(ui::DocumentCommands::graph_id);
    QApplication::processEvents();
    // The window resized with the panel open.
    main_frame().resize(1000, 760);
    QApplication::processEvents();
    ASSERT_EQ(frame().outer_splitter()->sizes().value(0), ui::C3WaySplitterFrame::initial_toolbox_width);
    EXPECT_EQ(frame().resource_view()->horizontalScrollBar()->maximum(), 0);
    QWidget& column = *frame().resource_view()->viewport();
    QWidget& panel = *settings().panel();
    int controls = 0;
    for (QWidget* control : panel.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&panel))
            continue;
        ++controls;
        const QRect where(control->mapTo(&column, QPoint(0, 0)), control->size());
        EXPECT_TRUE(column.rect().contains(where)) << control->metaObject()->className();
        // Texts are shown whole.
        if (qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control)) {
            EXPECT_GE(control->width(), control->sizeHint().width()) << control->metaObject()->className();
        }
    }
    EXPECT_GT(controls, 15);
}

TEST_F(GraphInWindow, LimitsOfAThousandGiveAnAxisOverTheirRange)
{
    constexpr int volume = 4;
    command(ui::DocumentCommands::graph_id);
    settings().quantity_box()->setCurrentIndex(volume);
    const struct {
        const char* max;
        const char* min;
        double top, bottom;
    } cases[] = {{"1000", "0", 1000, 0}, {"1000", "-1000", 1000, -1000}, {"0", "-1000", 0, -1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max + std::string(" ") + c.min);
        settings().min_edit()->setText(QString::fromUtf8(c.min));
        settings().max_edit()->setText(QString::fromUtf8(c.max));
        const ui::CScope& g = graph();
        const int rows = g.plot_height / ui::CScope::y_division;
        const double first = g.bottom_label[0];
        const double last = first + rows * g.label_step[0];
        EXPECT_LE(first, c.bottom);
        EXPECT_GE(last, c.top);
        EXPECT_LE(last - first, 2 * (c.top - c.bottom));
        // The middle of the range lies inside the plot, where the labels say.
        const double middle = (c.top + c.bottom) / 2;
        const double y = g.value_to_y(middle);
        EXPECT_GE(y, g.plot_rect().top());
        EXPECT_LE(y, g.plot_rect().bottom());
        EXPECT_NEAR(y, g.plot_rect().bottom() - (middle - first) / g.label_step[0] * ui::CScope::y_division, 1.0);
    }
}

class GraphSettingsArchive : public GraphPanel {
protected:
    // Two graphs; the second shows pH with only the blue probe and its own
    // maximum.
    std::vector<std::byte> stored()
    {
        settings().two_graphs_box()->click();
        settings().select_plot(1);
        settings().quantity_box()->setCurrentIndex(1);
        for (const auto probe : {CScopeControl::red, CScopeControl::purple, CScopeControl::green})
            settings().probe_box(probe)->click();
        settings().max_edit()->setText(QStringLiteral("12"));
        platform::ArchiveWriter out;
        settings().store(out);
        return out.bytes();
    }
};

TEST_F(GraphSettingsArchive, AGraphIsReadBackWithItsChoicesAndLimits)
{
    const std::vector<std::byte> bytes = stored();
    CScopeControl read;
    platform::ArchiveReader in(bytes);
    read.load(in);
    EXPECT_TRUE(in.at_end());
    EXPECT_TRUE(read.two_graphs());
    EXPECT_EQ(read.selected_plot(), 1);
    EXPECT_EQ(read.quantity(0), 0);
    EXPECT_EQ(read.quantity(1), 1);
    EXPECT_TRUE(read.shows_probe(CScopeControl::blue, 1));
    for (const auto probe : {CScopeControl::red, CScopeControl::purple, CScopeControl::green}) {
        EXPECT_FALSE(read.shows_probe(probe, 1));
        EXPECT_TRUE(read.shows_probe(probe, 0));
    }
    EXPECT_DOUBLE_EQ(read.maximum(1, 1).value, 12.0);
    EXPECT_EQ(read.maximum(1, 1).unit, "T");
    EXPECT_DOUBLE_EQ(read.maximum(0, 1).value, 14.0);
    EXPECT_EQ(read.time_step().unit, "s");
    platform::ArchiveWriter again;
    read.store(again);
    EXPECT_EQ(again.bytes(), bytes);
}

TEST_F(GraphSettingsArchive, ADocumentKeepsItsGraphs)
{
    const std::vector<std::byte> bytes = stored();
    ASSERT_TRUE(document().OnSaveDocument(file("graphs.qvs")));
    answer = ui::SaveAnswer::no;
    settings().graph = nullptr;
    ui::CEzoDoc* opened = app->OpenDocumentFile(file("graphs.qvs"));
    ASSERT_NE(opened, nullptr);
    const CScopeControl& read = opened->graph_settings();
    EXPECT_TRUE(read.two_graphs());
    EXPECT_EQ(read.quantity(1), 1);
    EXPECT_TRUE(read.shows_probe(CScopeControl::blue, 1));
    EXPECT_FALSE(read.shows_probe(CScopeControl::red, 1));
    EXPECT_DOUBLE_EQ(read.maximum(1, 1).value, 12.0);
    platform::ArchiveWriter again;
    read.store(again);
    EXPECT_EQ(again.bytes(), bytes);
}

TEST_F(GraphSettingsArchive, ADamagedGraphIsRefusedWhole)
{
    std::vector<std::byte> bytes = stored();
    // Plot 0's quantity follows its four probe flags; the selected plot
    // stands just before the time step.
    constexpr std::size_t quantity_at = 8;
    const std::size_t number_bytes = 8 + 8 + 1 + 4 + 7 + 2;
    const std::size_t selected_at = bytes.size() - (8 + 8 + 1 + 4 + 1 + 2) - 4;
    ASSERT_EQ(number_bytes, 30u);
    for (const auto& [at, value] : {std::pair{quantity_at, 6}, std::pair{quantity_at, -1},
                                    std::pair{selected_at, 2}, std::pair{selected_at, -1}}) {
        std::vector<std::byte> damaged = bytes;
        for (int i = 0; i < 4; ++i)
            damaged[at + static_cast<std::size_t>(i)] =
                static_cast<std::byte>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFFu);
        CScopeControl read;
        platform::ArchiveReader in(damaged);
        EXPECT_THROW(read.load(in), platform::ArchiveError) << at << " " << value;
        EXPECT_EQ(read.quantity(0), 0);
        EXPECT_EQ(read.selected_plot(), 0);
    }
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        CScopeControl read;
        platform::ArchiveReader in(std::span<const std::byte>(bytes).first(k));
        ASSERT_THROW(read.load(in), platform::ArchiveError) << k;
        ASSERT_FALSE(read.two_graphs()) << k;
    }
}

}  // namespace
