/*
 * Plots logged samples against time on a backing image, for the screen and for printing.
 * layout_plots fits whole divisions into the space given; compute_axes then needs that height to
 * turn the limits into round labels and a value-per-pixel scale, which the drawing methods use.
 * set_plot must come before drawing, because current_plot and plot_rect_ tell those methods which
 * plot they work on. A new sample comes in through extend, which draws just the last segment,
 * while changed settings come through relayout, which redraws everything. print borrows the same
 * layout fields and works them out again for the pane afterwards.
 */
#include "ui/graph/scope.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "apparatus/measuring/probe_log.h"
#include "platform/text.h"
#include "ui/app/ezo_app.h"
#include "ui/commands/document_commands.h"
#include "ui/document/ezo_doc.h"
#include "ui/frames/splitter_frame.h"

namespace ui {

namespace {

// Index of the one quantity whose labels may turn to milli-units; compute_axes lets its exponent
// go down to -2.
constexpr int orp = 2;
constexpr int milli_code = 3;
constexpr int min_plot_width = 80;
constexpr int min_plot_height = 40;
constexpr double seconds_per_sample = apparatus::ProbeManager::seconds_per_sample;
// At least one sample per division, or no curve.
constexpr double most_px_per_sample = 40.0;
constexpr int mesh_step = 4;

// The colours and the letters below share one index, which draw_range also casts to
// CScopeControl::Probe, so the three orders must change together.
const std::array<QColor, 4> curve_colours{QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 0, 255),
                                          QColor(0, 128, 128)};
constexpr std::array<char, 4> curve_letters{'R', 'A', 'V', 'G'};

QString text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

std::string time_label(double v)
{
    return v > 99.99 ? platform::format_fixed(v, 0) : platform::format_general(v, 3);
}

}  // namespace

CScope::CScope(CEzoDoc& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    document_.graph_settings().graph = this;
    if (apparatus::ProbeManager* probes = manager())
        probes->graph = this;
    build_x_title();
}

CScope::~CScope()
{
    // Only a pointer that still names this pane is cleared; a pane built later may have put itself
    // there already.
    if (document_.graph_settings().graph == this)
        document_.graph_settings().graph = nullptr;
    if (apparatus::ProbeManager* probes = manager(); probes && probes->graph == this)
        probes->graph = nullptr;
}

apparatus::ProbeManager* CScope::manager() const { return document_.probe_manager(); }

int CScope::plot_count() const { return document_.graph_settings().two_graphs() ? 2 : 1; }

bool CScope::layout_plots(int cx, int cy)
{
    // Both sizes are rounded down to whole divisions, so that grid lines end on the plot's edges.
    // A pane of 610 × 300 leaves 450 pixels across, cut to 440; one plot gets 300 - 72 = 228, cut
    // to 220, and two get (300 - 116) / 2 = 92 each, cut to 80.
    plot_width = cx - 2 * left_margin;
    const int height = plot_count() == 2 ? (cy - 116) / 2 : cy - 72;
    plot_width -= plot_width % x_division;
    plot_height = height - height % y_division;
    // Tested before the minimum is forced on the height, or the answer would always be true.
    const bool fits_height = plot_height >= min_plot_height;
    plot_width = std::max(plot_width, min_plot_width);
    plot_height = std::max(plot_height, min_plot_height);
    set_plot(0);
    return fits_height;
}

void CScope::set_plot(int plot)
{
    current_plot = plot;
    const int top = top_margin + plot * (plot_height + plot_gap);
    plot_rect_ = QRect(QPoint(left_margin, top), QPoint(left_margin + plot_width, top + plot_height));
}

double CScope::time_per_division() const
{
    double shown = 0.0;
    const int code = document_.graph_settings().time_step().give_exponent_code(shown);
    // Each code below no_prefix is worth three decades: one below turns a shown 5 into 0.005 s.
    // Codes above it are taken as no_prefix.
    return shown * std::pow(10.0, 3 * std::min(code - CNumber::no_prefix, 0));
}

double CScope::px_per_sample() const { return seconds_per_sample / time_per_division() * x_division; }

bool CScope::fits(int n) const
{
    // Sample n has index n - 1 in the run, and page_origin, negative on later pages, moves that to
    // its place on the page. With an origin of -200, sample 201 stands at the left edge.
    return plot_width >= px_per_sample() * (n + page_origin - 1) && n <= wrap_limit;
}

bool CScope::auto_pause() const { return document_.graph_settings().auto_pause(); }

void CScope::pause_document() { document_.set_user_pause(1); }

void CScope::start_page(int origin, int scroll)
{
    page_origin = origin;
    scroll_count = scroll;
    // Nothing is painted here; the flag makes the next extend write the origin label.
    full_redraw = true;
}

void CScope::build_x_title()
{
    double shown = 0.0;
    const int code = document_.graph_settings().time_step().give_exponent_code(shown);
    static const std::array<const char*, 4> prefixes{"p", "n", "µ", "m"};
    x_title = std::string("Time (") + (code >= 0 && code < 4 ? prefixes[static_cast<std::size_t>(code)] : "") + "s)";
}

void CScope::compute_axes(int plot)
{
    const CScopeControl& settings = document_.graph_settings();
    const int q = settings.quantity(plot);
    const auto p = static_cast<std::size_t>(plot);
    double max_shown = 0.0;
    double min_shown = 0.0;
    const int max_code = settings.maximum(plot, q).give_exponent_code(max_shown);
    settings.minimum(plot, q).give_exponent_code(min_shown);
    if (min_shown > max_shown)
        std::swap(min_shown, max_shown);
    const double scale = max_code == milli_code ? 0.001 : 1.0;
    ScaleNumber& top = y_max[p];
    ScaleNumber& bottom = y_min[p];
    // Rounding the upper limit up and the lower one down keeps both inside the axis. The shifts
    // then bring the two to the larger exponent, so that their digits can be subtracted as
    // integers below.
    top.set(max_shown * scale, 1000, true);
    bottom.set(min_shown * scale, 1000, false);
    if (top.exponent > bottom.exponent)
        bottom.shift(top.exponent - bottom.exponent);
    else if (bottom.exponent > top.exponent)
        top.shift(bottom.exponent - top.exponent);
    // An exponent of at least 1 keeps every quantity but orp out of milli-units, which begin at 0.
    if (const int k = (q == orp ? -2 : 1) - top.exponent; k > 0) {
        top.shift(k);
        bottom.shift(k);
    }
    const int exponent = top.exponent;
    y_titles[p] = settings.quantity_name(plot);
    if (const std::string unit = settings.unit_label(plot); unit != " ")
        y_titles[p] += " (" + std::string(exponent <= 0 ? "m" : "") + unit + ")";
    label_scale = exponent > 0 ? 1.0 : 0.001;

    const int rows = plot_height / y_division;
    const int a = top.digits;
    const int b = bottom.digits;
    const int upper = a * top.sign;
    const int lower = b * bottom.sign;
    const int span = upper - lower;
    int step = 0;
    int first = 0;
    // The limits straddle zero, and zero has to fall on a grid line. The rows are shared out in
    // proportion to the two sides; rounding the larger side's share down leaves the smaller at
    // least one. For digits of 600 and -200 on 10 rows, up is 6000 / 800 = 7 and down 3; the sides
    // want steps of 86 and 67, made 100 and 75, and the larger serves both. The labels run from
    // -300 to 700.
    if (top.sign != bottom.sign && a != 0 && b != 0) {
        int up = 0;
        int down = 0;
        if (b < a) {
            up = rows * a / span;
            down = rows - up;
        } else {
            down = rows * b / span;
            up = rows - down;
        }
        step = std::max(nice_division((a - 1) / std::max(up, 1) + 1), nice_division((b - 1) / std::max(down, 1) + 1));
        first = -down * step;
    } else {
        // Here zero is an end of the axis or outside it. Taking 1 off before the division and
        // adding it after rounds up, so the rows cover the span: 0 to 120 on 10 rows wants 12 and
        // gets 15, reaching 150. Equal limits count as a span of 1.
        step = nice_division((std::max(span, 1) - 1) / rows + 1);
        first = lower;
        // An axis at or below zero hangs from its upper limit, so the slack from rounding the step
        // falls at the bottom and no label rises above zero.
        if (upper <= 0 && lower != 0)
            first = upper - rows * step;
    }
    // The labels are the limits' digits times 10^(exponent - 3), in
    // milli-units for an exponent of 0 or less: up to three decimals. A limit
    // of 1000 (exponent 4) has labels ten times its digits.
    int places = exponent > 3 ? 0 : 2 - ((exponent + 5) % 3 + 3) % 3;
    double m = exponent > 3 ? std::pow(10.0, exponent - 3) : 1.0;
    // Each pass either drops a zero shared by the first label and the step, and a decimal with it,
    // or moves the factor m down a place. With one decimal and a step of 20 from 0, the labels go
    // by 2 with none; a step of 15 gives 1.5.
    for (int i = places; i > 0; --i) {
        if (first % 10 == 0 && step % 10 == 0) {
            first /= 10;
            step /= 10;
            --places;
        } else {
            m *= 0.1;
        }
    }
    decimals[p] = places;
    bottom_label[p] = first * m;
    label_step[p] = step * m;
    // The 0.05 is 1 / y_division, spreading a label step over the 20 pixels of its row; the two
    // must change together.
    value_per_pixel[p] = step * label_scale * m * 0.05;
    bottom_value[p] = first * label_scale * m;
}

double CScope::value_to_y(double v) const
{
    const auto p = static_cast<std::size_t>(current_plot);
    double d = (v - bottom_value[p]) / value_per_pixel[p];
    // A value far off the scale is held within 100 plot heights of the bottom edge, so that
    // callers can turn the result into an int.
    const double limit = 100.0 * plot_height;
    d = std::clamp(d, -limit, limit);
    return plot_rect_.top() + plot_height - d;
}

void CScope::draw_axes(QPainter& painter, bool printing)
{
    if (!visible && !printing)
        return;
    const QRect r = plot_rect_;
    const int left = r.left();
    const int top = r.top();
    const int right = r.right();
    const int bottom = r.bottom();
    const double pps = px_per_sample();
    const bool curves_ok = pps <= most_px_per_sample;
    if (!curves_ok) {
        EdgeLabel(QStringLiteral("Curves not displayed as there are too few data points per x-axis division."), 2,
                  left + 20, top, right - 20, top + 2)
            .draw(painter, printing);
        // At 80 pixels per sample and 0.1 s per division the second figure is 0.1 × 80 × 0.025 =
        // 0.2 s, where the spacing is down to the 40 pixels allowed; 0.025 is 1 /
        // most_px_per_sample.
        const std::string advice = "Set sample rate to at least" +
                                   format_si(pps * 0.5, {true, true, true, true, false}) + "Hz" +
                                   " or time per division to at least" +
                                   format_si(time_per_division() * pps * 0.025, {true, true, true, true, true}) + "s.";
        EdgeLabel(text(advice), 2, 100, top + 18, plot_width + 60, top + 18).draw(painter, printing);
    }
    const QColor grid = printing ? QColor(128, 128, 128) : QColor(0, 255, 0);
    const bool last_plot = current_plot == plot_count() - 1;
    const auto p = static_cast<std::size_t>(current_plot);
    EdgeLabel(text(y_titles[p]), 0, 72, top - 14, 80, top).draw(painter, printing);
    if (last_plot) {
        EdgeLabel(text(x_title), 2, left_margin, bottom, right, bottom + 20).draw(painter, printing);
        draw_origin_label(painter);
    }
    if (!printing && curves_ok) {
        painter.setPen(QColor(255, 255, 0));
        for (int x = left; x <= right; x += mesh_step)
            painter.drawLine(x, top, x, bottom);
        for (int y = top; y <= bottom; y += mesh_step)
            painter.drawLine(left, y, right, y);
    }
    // The labels count in the shown number without its prefix, since x_title carries it: 5 ms per
    // division gives 0, 5, 10.
    double shown_step = 0.0;
    document_.graph_settings().time_step().give_exponent_code(shown_step);
    const int columns = plot_width / x_division;
    for (int i = 0; i <= columns; ++i) {
        const int x = left_margin + x_division * i;
        if (last_plot)
            EdgeLabel(text(time_label(i * shown_step)), 2, x, top, x + 1, bottom + 4).draw(painter, printing);
        if (curves_ok || i == 0 || i == columns) {
            painter.setPen(grid);
            painter.drawLine(x, top, x, bottom);
        }
    }
    const int rows = plot_height / y_division;
    double v = bottom_label[p];
    for (int j = 0; j <= rows; ++j, v += label_step[p]) {
        const int y = bottom - y_division * j;
        EdgeLabel(text(platform::format_fixed(v, decimals[p])), 3, 72, y, 80, y + 1).draw(painter, printing);
        // The tolerance takes up the rounding error of adding label_step again and again, which
        // can leave the zero label slightly off 0.
        if (v > -0.001 && v < 0.001) {
            painter.setPen(Qt::black);
            painter.drawLine(left, y, right, y);
        } else if (curves_ok || j == 0 || j == rows) {
            painter.setPen(grid);
            painter.drawLine(left, y, right, y);
        }
    }
    painter.setPen(Qt::black);
    painter.drawLine(left_margin, top, left_margin, bottom);
}

void CScope::draw_origin_label(QPainter& painter)
{
    // The labels along the axis start at 0 on each page, so a later page states the time to add to
    // them; with page_origin at -200 that is 200 sample intervals.
    if (page_origin != 0) {
        const std::string label = "Time: " + format_si(-page_origin * seconds_per_sample, {}) + "s +";
        const int bottom = plot_rect_.bottom();
        EdgeLabel(text(label), 4, 40, bottom + 18, 78, bottom + 30).draw(painter, printing_);
    }
    full_redraw = false;
}

void CScope::draw_wrap_marker(QPainter& painter)
{
    const long long x = std::llround((static_cast<double>(wrap_limit) + page_origin) * px_per_sample());
    if (x >= 0 && x <= plot_width)
        painter.fillRect(QRect(left_margin + static_cast<int>(x), plot_rect_.top(), 2, plot_height + 1), Qt::black);
}

void CScope::draw_curve(QPainter& painter, int from, int to, const QColor& colour, apparatus::ProbeLog& log)
{
    apparatus::ProbeManager* probes = manager();
    const double pps = px_per_sample();
    const double w = pps * 1.001;
    log.read_offset = scroll_count;
    if (!probes || probes->held_samples == 0)
        return;
    // Indexes count along the page. With scroll_count 0 and 50 samples held, a request for 0 to 50
    // is cut to 0 to 49; one sample alone makes no segment.
    const int first = scroll_count;
    const int last = scroll_count + probes->held_samples - 1;
    from = std::clamp(std::max(from, 0), first, last);
    to = std::clamp(to, first, last);
    if (from >= to)
        return;
    const int q = document_.graph_settings().quantity(current_plot);
    auto value = [&](int i) {
        const double raw = log.give_value(q, i + probes->ring_start);
        // The no-reading mark is passed on unconverted, or the test for a gap below would not
        // recognise it.
        return raw == apparatus::no_ph && q == 1 ? raw : document_.to_display_unit(q, raw);
    };
    const int top = plot_rect_.top();
    const int bottom = plot_rect_.bottom();
    const bool thin = pps <= 1.0;
    // Many samples to a pixel column: the column's samples are gathered and
    // drawn as one stroke over their range, and the segments between
    // columns only when they are wider than a twentieth of a pixel.
    bool collapse = pps <= 0.5 && from + 1 < to;
    const bool wide_step = pps > 0.05;
    // The rows the current column's samples reach, while any lies inside.
    bool gathered = false;
    int gathered_top = 0;
    int gathered_bottom = 0;
    double x = left_margin + from * pps;
    const int plot = current_plot;
    // The state of the last segment drawn, kept in the log for each plot between calls: extend
    // draws one segment at a time and must know whether the one before left a mark outside the
    // plot.
    int& state_of_log = log.clip_state[static_cast<std::size_t>(plot)];
    const auto round = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    double previous = value(from);
    for (int i = from + 1; i <= to; ++i, x += pps) {
        const double now = value(i);
        // The no-reading pH leaves a gap in the curve.
        const bool gap = q == 1 && (previous == apparatus::no_ph || now == apparatus::no_ph);
        const double before = previous;
        previous = now;
        if (gap)
            continue;
        const double x0 = x;
        const double x1 = x + w;
        const double y0 = value_to_y(before);
        const double y1 = value_to_y(now);
        // Ends beyond an edge are held on it; unless the plot is dense, their
        // x moves to where the segment crosses that edge.
        int state = 0;
        double cx0 = x0;
        double cx1 = x1;
        // Where the straight segment meets the edge; y0 and y1 must differ. From (100, 40) to
        // (110, 20) with the edge at 36 it gives 100 + 10 × -4 / -20 + 0.5 = 102.5.
        auto cross = [&](double edge) { return x0 + (x1 - x0) * (edge - y0) / (y1 - y0) + 0.5; };
        // Bits 1 and 2 say that the start lies above or below the plot, 4 and 8 the same of the
        // end. A mask of 5 thus finds either end above, 10 either end below.
        if (y0 < top || y0 > bottom) {
            state |= y0 < top ? 1 : 2;
            if (!thin && y1 != y0 && (y1 >= top && y1 <= bottom))
                cx0 = cross(y0 < top ? top : bottom);
        }
        if (y1 < top || y1 > bottom) {
            state |= y1 < top ? 4 : 8;
            if (!thin && y1 != y0 && (y0 >= top && y0 <= bottom))
                cx1 = cross(y1 < top ? top : bottom);
        }
        const int ix0 = round(cx0);
        const int ix1 = round(cx1);
        const int iy0 = round(std::clamp(y0, static_cast<double>(top), static_cast<double>(bottom)));
        const int iy1 = round(std::clamp(y1, static_cast<double>(top), static_cast<double>(bottom)));
        // Up to 3, no end bit is set. Exactly 5 or 10 means both ends lie beyond the same edge, so
        // the segment never enters the plot.
        const bool end_inside = state <= 3;
        const bool outside = state == 5 || state == 10;
        painter.setPen(QPen(colour, 1));
        if (collapse) {
            const bool last_segment = i == to;
            if (ix0 == ix1 && !last_segment) {
                if (end_inside) {
                    gathered_top = gathered ? std::min(gathered_top, iy1) : iy1;
                    gathered_bottom = gathered ? std::max(gathered_bottom, iy1) : iy1;
                    gathered = true;
                }
                continue;
            }
            // The curve leaves the pixel column, so its gathered range is drawn and the next
            // column starts from this segment's end.
            if (gathered)
                painter.drawLine(ix0, gathered_top, ix0, gathered_bottom);
            gathered = end_inside;
            gathered_top = gathered_bottom = iy1;
            if (!last_segment) {
                if (wide_step && !outside)
                    painter.drawLine(ix0, iy0, ix1, iy1);
                continue;
            }
            // The last segment goes on to the ordinary drawing, because only there is the clip
            // state stored and the mark outside the plot renewed.
            collapse = false;
        }
        // White goes over the marks the previous segment left outside the plot, so that the mark
        // follows the newest one. This must come before the new marks, which overlap the strip.
        const int erase_from = std::max(left_margin, static_cast<int>(x - pps - 3));
        painter.setPen(Qt::white);
        if (state_of_log & 5)
            painter.drawLine(erase_from, top - 2, static_cast<int>(x) + 1, top - 2);
        if (state_of_log & 10)
            painter.drawLine(erase_from, bottom + 2, static_cast<int>(x) + 1, bottom + 2);
        painter.setPen(QPen(colour, 1));
        if (!outside)
            painter.drawLine(ix0, iy0, ix1, iy1);
        if (state & 5)
            painter.drawLine(round(x0), top - 2, round(x1), top - 2);
        if (state & 10)
            painter.drawLine(round(x0), bottom + 2, round(x1), bottom + 2);
        if (pps > 4 && end_inside)
            painter.fillRect(QRect(ix1 - 1, iy1 - 1, 3, 3), colour);
        state_of_log = state;
    }
}

void CScope::draw_range(QPainter& painter, int from, int to)
{
    apparatus::ProbeManager* probes = manager();
    if (!probes || px_per_sample() > most_px_per_sample)
        return;
    const CScopeControl& settings = document_.graph_settings();
    for (std::size_t i = 0; i < curve_letters.size(); ++i)
        if (apparatus::ProbeLog* log = probes->find_log(curve_letters[i]);
            log && settings.shows_probe(static_cast<CScopeControl::Probe>(i), current_plot))
            draw_curve(painter, from, to, curve_colours[i], *log);
}

void CScope::draw_curves(QPainter& painter)
{
    apparatus::ProbeManager* probes = manager();
    if (!visible || !probes)
        return;
    // The samples on this page, cut to those the plot has room for.
    int n = probes->total_samples + page_origin;
    if (n * px_per_sample() > plot_width)
        n = static_cast<int>(plot_width / px_per_sample());
    if (n < 1)
        return;
    for (int plot = 0; plot < plot_count(); ++plot) {
        set_plot(plot);
        draw_range(painter, 0, n);
    }
    set_plot(0);
}

bool CScope::extend(int n)
{
    if (!fits(n))
        return false;
    if (visible && !canvas_.isNull()) {
        QPainter painter(&canvas_);
        if (full_redraw) {
            set_plot(plot_count() - 1);
            draw_origin_label(painter);
        }
        const int k = page_origin + n - 1;
        if (plot_width >= px_per_sample() * k) {
            for (int plot = 0; plot < plot_count(); ++plot) {
                set_plot(plot);
                draw_range(painter, k - 1, k);
                draw_wrap_marker(painter);
            }
        }
        set_plot(0);
        // The rectangle is a few pixels wider than the segment, for the sample dot and the marks,
        // and as high as the pane, so it takes in both plots.
        const int x = left_margin + static_cast<int>((k - 1) * px_per_sample());
        update(QRect(x - 4, 0, static_cast<int>(px_per_sample()) + 10, height()));
    }
    document_.document_probes().show_time((n - 1) * seconds_per_sample);
    return true;
}

void CScope::redraw_all()
{
    if (canvas_.size() != size())
        canvas_ = QImage(size(), QImage::Format_RGB32);
    if (canvas_.isNull())
        return;
    canvas_.fill(Qt::white);
    QPainter painter(&canvas_);
    for (int plot = 0; plot < plot_count(); ++plot) {
        set_plot(plot);
        draw_axes(painter, false);
    }
    draw_curves(painter);
    for (int plot = 0; plot < plot_count(); ++plot) {
        set_plot(plot);
        draw_wrap_marker(painter);
    }
    set_plot(0);
}

void CScope::repaint_all()
{
    redraw_all();
    update();
}

void CScope::clear_graph()
{
    if (canvas_.isNull())
        return;
    canvas_.fill(Qt::white);
    QPainter painter(&canvas_);
    for (int plot = 0; plot < plot_count(); ++plot) {
        set_plot(plot);
        draw_axes(painter, false);
    }
    set_plot(0);
    update();
}

void CScope::relayout()
{
    // The size is read after this call, so that a pane the frame has just resized is laid out at
    // its new size.
    if (C3WaySplitterFrame* frame = document_.splitter_frame; frame && frame->graph_pane() == this)
        frame->show_graph_pane();
    layout_plots(width(), height());
    build_x_title();
    for (int plot = 0; plot < plot_count(); ++plot)
        compute_axes(plot);
    repaint_all();
}

void CScope::erase_data()
{
    apparatus::ProbeManager* probes = manager();
    if (!probes || probes->held_samples == 0)
        return;
    probes->clear_samples(false);
    clear_graph();
}

void CScope::paintEvent(QPaintEvent*)
{
    if (canvas_.size() != size())
        redraw_all();
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_);
}

void CScope::resizeEvent(QResizeEvent*)
{
    // A pane squeezed to 8 pixels or less counts as hidden, and its axes and curves are skipped.
    visible = height() > 8;
    layout_plots(width(), height());
    for (int plot = 0; plot < plot_count(); ++plot)
        compute_axes(plot);
    redraw_all();
}

void CScope::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Only the user's own bit is kept, to be put back on release; a simulation the user had
    // already paused therefore stays paused after a click.
    saved_pause = document_.flags().pause_mask & kernel::pause_user;
    document_.set_user_pause(1);
}

void CScope::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A drag in the laboratory that ended over the graph is the laboratory's.
    if (QWidget* holder = QWidget::mouseGrabber(); holder && holder != this) {
        holder->releaseMouse();
        return;
    }
    relayout();
    CScopeControl& settings = document_.graph_settings();
    // With plots 80 high the lower one starts at 36 + 80 + 44 = 160; a click in the gap above it
    // belongs to the upper plot.
    const int lower_top = top_margin + plot_height + plot_gap;
    const int clicked = settings.two_graphs() && event->position().y() >= lower_top ? 1 : 0;
    if (settings.panel() && clicked != settings.selected_plot())
        settings.select_plot(clicked);
    document_.set_user_pause(saved_pause);
    // A click in the graph opens its settings in the toolbox column.
    if (!settings.panel())
        DocumentCommands::OnGraph(document_);
}

void CScope::print(QPainter& painter, const QRect& page)
{
    // A graph the window does not show has no size on the screen to print at.
    if (!visible)
        return;
    // layout_plots overwrites the pane's sizes, so they are kept to cap the printed ones. Both are
    // whole divisions, and so is the smaller of them.
    const int screen_width = plot_width;
    const int screen_height = plot_height;
    const bool page_fits = layout_plots(page.width(), page.height() - print_top);
    if (page_fits) {
        plot_width = std::min(plot_width, screen_width);
        plot_height = std::min(plot_height, screen_height);
        painter.save();
        // Centres the plot with its two margins: on a page 800 wide, a plot of 440 moves in by
        // (800 - 440 - 160) / 2 = 100.
        painter.translate(page.left() + (page.width() - plot_width - 2 * left_margin) / 2, page.top() + print_top);
        printing_ = true;
        const bool was_visible = visible;
        visible = true;
        for (int plot = 0; plot < plot_count(); ++plot) {
            set_plot(plot);
            compute_axes(plot);
            draw_axes(painter, true);
        }
        draw_curves(painter);
        for (int plot = 0; plot < plot_count(); ++plot) {
            set_plot(plot);
            draw_wrap_marker(painter);
        }
        visible = was_visible;
        printing_ = false;
        painter.restore();
    }
    // Needed even when nothing was printed, since trying the page has already changed the sizes;
    // the axes follow because their rows depend on the height.
    layout_plots(width(), height());
    for (int plot = 0; plot < plot_count(); ++plot)
        compute_axes(plot);
}

}  // namespace ui
