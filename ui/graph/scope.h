#pragma once
// The graph pane below the laboratory: the probes' logs drawn as one or two
// plots against time, like a chart recorder that fills a page from left to
// right. Each sample extends every shown curve by one segment; a full page
// pauses the document ("Auto Pause when Full") or starts a new page at the
// left edge. Holding the mouse button down in the graph pauses the
// simulation.
//
// Painting: the pane keeps its picture in a backing image; an extension
// draws only the new segments into it and asks to update their rectangle, a
// full repaint draws the axes and every held sample again, and paintEvent
// only copies the image.

#include <array>
#include <string>

#include <QImage>
#include <QWidget>

#include "apparatus/measuring/probe_manager.h"
#include "ui/graph/scale_number.h"
#include "ui/graph/scope_control.h"

class QPainter;

namespace ui {

class CEzoDoc;

class CScope final : public QWidget, public apparatus::ProbeGraph, public GraphLayout {
public:
    static constexpr int left_margin = 80;
    static constexpr int top_margin = 36;
    static constexpr int plot_gap = 44;
    static constexpr int x_division = 40;
    static constexpr int y_division = 20;
    static constexpr int wrap_limit = apparatus::ProbeManager::sample_limit;
    // The printed graph starts this far down the page.
    static constexpr int print_top = 90;

    CScope(CEzoDoc& document, QWidget* parent);
    ~CScope() override;

    // Plot sizes for a pane of cx × cy; false when it is too low for a plot.
    bool layout_plots(int cx, int cy);
    double time_per_division() const;
    double px_per_sample() const;
    void compute_axes(int plot);
    double value_to_y(double value) const;
    void build_x_title();
    void clear_graph();

    // ProbeGraph.
    bool extend(int total_samples) override;
    bool fits(int sample) const override;
    bool auto_pause() const override;
    void pause_document() override;
    void scroll_by_one() override { ++scroll_count; }
    void start_page(int origin, int scroll) override;
    void repaint_all() override;

    // GraphLayout.
    void relayout() override;
    void erase_data() override;

    // The graph on a print page; nothing when the page is too small or the
    // window does not show the graph.
    void print(QPainter& painter, const QRect& page);

    const QImage& picture() const { return canvas_; }
    QRect plot_rect() const { return plot_rect_; }

    double label_scale = 1.0;
    std::array<double, 2> value_per_pixel{};
    std::array<double, 2> bottom_value{};
    int plot_height = 80;
    int plot_width = 40;
    bool visible = false;
    std::array<ScaleNumber, 2> y_max;
    std::array<ScaleNumber, 2> y_min;
    std::array<double, 2> bottom_label{};
    std::array<double, 2> label_step{};
    std::array<int, 2> decimals{};
    std::array<std::string, 2> y_titles;
    std::string x_title;
    int page_origin = 0;
    int scroll_count = 0;
    bool full_redraw = false;
    int current_plot = 0;
    int saved_pause = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int plot_count() const;
    void set_plot(int plot);
    void draw_axes(QPainter& painter, bool printing);
    void draw_curves(QPainter& painter);
    void draw_range(QPainter& painter, int from, int to);
    // The segments of indexes from … to of one log.
    void draw_curve(QPainter& painter, int from, int to, const QColor& colour, apparatus::ProbeLog& log);
    void draw_origin_label(QPainter& painter);
    void draw_wrap_marker(QPainter& painter);
    void redraw_all();
    apparatus::ProbeManager* manager() const;

    CEzoDoc& document_;
    QImage canvas_;
    QRect plot_rect_;
    bool printing_ = false;
};

}  // namespace ui
