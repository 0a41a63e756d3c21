// The graph pane offscreen: its layout and axes, the curve painted into its
// picture, the edge marker, too few samples per division, a new page or a
// pause when the page is full, the pause while the mouse is held, and a
// print page too small for it.

#include <cmath>
#include <map>

#include <QPainter>
#include <QTest>

#include "app_fixture.h"
#include "apparatus/measuring/probe.h"
#include "apparatus/measuring/probe_manager.h"
#include "ui/graph/scope.h"

namespace {

class Scope : public test_support::AppFixture {
protected:
    Scope()
    {
        app->OnFileNew();
        auto& probe = dynamic_cast<apparatus::Probe&>(test_support::place(document(), "probe", 300, 300));
        probe.clamp(kernel::silent_clamp);
        red = &probe;
        EXPECT_TRUE(probe.take_channel(probe_manager()));
        set_limits(100.0, 0.0, 2.0, CNumberCode::none);
        graph = std::make_unique<ui::CScope>(document(), nullptr);
        graph->resize(400, 300);
        graph->show();
        QApplication::processEvents();
        graph->relayout();
    }
    enum class CNumberCode { milli = 3, none = 4 };

    apparatus::ProbeManager& probe_manager() { return *document().probe_manager(); }

    void set_limits(double top, double bottom, double per_division, CNumberCode code, int auto_pause = 0)
    {
        ui::GraphSettings settings = document().graph_settings().settings();
        settings.maxima[0][0].set(top, ui::CNumber::no_prefix, "MaxTemp", 3);
        settings.minima[0][0].set(bottom, ui::CNumber::no_prefix, "MinTemp", 3);
        settings.time_step.set(per_division, static_cast<int>(code), "s", 2);
        settings.auto_pause = auto_pause;
        document().graph_settings().take(settings);
        if (graph)
            graph->relayout();
    }

    // n samples: the red probe in the open air reads 25 °C.
    void sample(int n)
    {
        for (int i = 0; i < n; ++i)
            probe_manager().sample_tick();
    }

    // One sample of the red probe at that temperature, drawn.
    void sample_at(double celsius)
    {
        apparatus::ProbeManager& p = probe_manager();
        p.record_sample(*red, {celsius + 273.0, 7.0, 0, 0, 0, 0, 0}, p.next_slot());
        ++p.held_samples;
        ++p.total_samples;
        graph->extend(p.total_samples);
    }

    // The plot's pixels of that colour.
    std::vector<QPoint> pixels(const QColor& colour) const
    {
        std::vector<QPoint> found;
        const QImage& picture = graph->picture();
        const QRect r = graph->plot_rect().adjusted(0, -4, 0, 4);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (picture.pixelColor(x, y) == colour)
                    found.emplace_back(x, y);
        return found;
    }

    apparatus::Probe* red = nullptr;
    std::unique_ptr<ui::CScope> graph;
    const QColor red_colour{255, 0, 0};
};

TEST_F(Scope, APaneOf400By300HasOnePlotLabelledEveryTenDegrees)
{
    EXPECT_EQ(graph->plot_rect(), QRect(QPoint(80, 36), QPoint(320, 256)));
    EXPECT_EQ(graph->bottom_label[0], 0.0);
    EXPECT_EQ(graph->label_step[0], 10.0);
    EXPECT_EQ(graph->plot_height / ui::CScope::y_division, 11);
    EXPECT_EQ(graph->px_per_sample(), 1.0);
    EXPECT_EQ(graph->y_titles[0], "Temperature (°C)");
}

TEST_F(Scope, FortySamplesOf25DegreesPaintRow206FromItsLeftEdge)
{
    sample(40);
    const std::vector<QPoint> painted = pixels(red_colour);
    ASSERT_EQ(painted.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(painted[static_cast<std::size_t>(i)], QPoint(80 + i, 206));
}

TEST_F(Scope, ACurveAboveTheTopMarksRow34UntilItComesBack)
{
    set_limits(20.0, 0.0, 2.0, CNumberCode::none);
    sample(10);
    std::vector<QPoint> painted = pixels(red_colour);
    ASSERT_FALSE(painted.empty());
    for (const QPoint& p : painted)
        EXPECT_EQ(p.y(), 34);
    sample_at(10.0);
    sample_at(10.0);
    painted = pixels(red_colour);
    for (const QPoint& p : painted)
        EXPECT_NE(p.y(), 34) << p.x();
}

TEST_F(Scope, ASampleWithoutAPhLeavesAGapInThePhCurve)
{
    ui::GraphSettings settings = document().graph_settings().settings();
    settings.quantity[0] = 1;
    settings.maxima[0][1].set(14.0, ui::CNumber::no_prefix, "T", 3);
    document().graph_settings().take(settings);
    graph->relayout();
    apparatus::ProbeManager& p = probe_manager();
    for (const double ph : {7.0, 7.0, apparatus::no_ph, 7.0, 7.0}) {
        p.record_sample(*red, {298.0, ph, 0, 0, 0, 0, 0}, p.next_slot());
        ++p.held_samples;
        ++p.total_samples;
        graph->extend(p.total_samples);
    }
    std::vector<int> columns;
    for (const QPoint& at : pixels(red_colour))
        columns.push_back(at.x());
    EXPECT_EQ(columns, (std::vector<int>{80, 81, 83, 84}));
}

TEST_F(Scope, FiveSamplesToAPixelColumnDrawTheColumnOverTheirRange)
{
    // Ten seconds a division: a fifth of a pixel a sample.
    set_limits(100.0, 0.0, 10.0, CNumberCode::none);
    ASSERT_DOUBLE_EQ(graph->px_per_sample(), 0.2);
    for (int i = 0; i < 50; ++i)
        sample_at(i % 2 ? 90.0 : 10.0);
    graph->repaint_all();
    const int high = static_cast<int>(std::lround(graph->value_to_y(90.0)));
    const int low = static_cast<int>(std::lround(graph->value_to_y(10.0)));
    std::map<int, std::pair<int, int>> reach;
    for (const QPoint& at : pixels(red_colour)) {
        auto [it, fresh] = reach.try_emplace(at.x(), at.y(), at.y());
        it->second = {std::min(it->second.first, at.y()), std::max(it->second.second, at.y())};
    }
    // Fifty samples span ten columns, each from the highest to the lowest.
    ASSERT_GE(reach.size(), 10u);
    ASSERT_LE(reach.size(), 11u);
    for (const auto& [x, rows] : reach) {
        if (x == reach.rbegin()->first)
            continue;
        EXPECT_LE(rows.first, high + 1) << x;
        EXPECT_GE(rows.second, low - 1) << x;
    }
}

TEST_F(Scope, TenMillisecondsPerDivisionDrawsNoCurve)
{
    set_limits(100.0, 0.0, 10.0, CNumberCode::milli);
    EXPECT_EQ(graph->px_per_sample(), 200.0);
    sample(40);
    graph->repaint_all();
    EXPECT_TRUE(pixels(red_colour).empty());
}

TEST_F(Scope, The242ndSampleStartsANewPageOrAFullPagePauses)
{
    sample(241);
    EXPECT_EQ(graph->page_origin, 0);
    sample(1);
    EXPECT_EQ(graph->page_origin, -240);
    EXPECT_EQ("Time: " + ui::format_si(-graph->page_origin * 0.05, {}) + "s +", "Time:  12.0s +");

    probe_manager().clear_samples(false);
    set_limits(100.0, 0.0, 2.0, CNumberCode::none, 1);
    document().set_user_pause(0);
    sample(240);
    EXPECT_EQ(document().flags().pause_mask & kernel::pause_user, 0);
    sample(1);
    EXPECT_EQ(document().flags().pause_mask & kernel::pause_user, kernel::pause_user);
}

TEST_F(Scope, APressPausesAndTheReleaseRestoresThePauseThatWas)
{
    document().set_user_pause(0);
    QTest::mousePress(graph.get(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(document().flags().pause_mask & kernel::pause_user, kernel::pause_user);
    QTest::mouseRelease(graph.get(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(document().flags().pause_mask & kernel::pause_user, 0);
}

TEST_F(Scope, APageTooSmallPrintsNothing)
{
    sample(10);
    QImage page(300, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        graph->print(painter, page.rect());
    }
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ASSERT_EQ(page.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    EXPECT_EQ(graph->plot_rect(), QRect(QPoint(80, 36), QPoint(320, 256)));
}

}  // namespace
