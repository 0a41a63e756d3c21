#include "ui/views/lab_view.h"

#include <algorithm>

#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "kernel/bodies/rigid_body.h"
#include "kernel/image/bitmap_resources.h"
#include "kernel/image/indexed_image.h"
#include "kernel/image/palette_indices.h"
#include "kernel/image/palette_manager.h"
#include "kernel/scheduler/scheduler.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "ui/document/ezo_doc.h"
#include "ui/frames/splitter_frame.h"

namespace ui {

namespace {

QList<QRgb> palette_colours()
{
    QList<QRgb> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | kernel::palette_manager.rgb_of(i);
    return colours;
}

// The cursor file's hot spot, from its directory entry.
QPoint cursor_hot_spot(std::span<const std::byte> file)
{
    if (file.size() < 14)
        return {};
    const auto u16 = [&file](std::size_t at) {
        return std::to_integer<int>(file[at]) | std::to_integer<int>(file[at + 1]) << 8;
    };
    return {u16(10), u16(12)};
}

}  // namespace

QImage palette_image(const kernel::IndexedImage& image)
{
    QImage wrapped(image.pixels().data.data(), image.width(), image.height(), image.stride(), QImage::Format_Indexed8);
    wrapped.setColorTable(palette_colours());
    // Rows stored bottom-up show the last stored row at the top.
    return image.top_down() ? wrapped : wrapped.mirrored(false, true);
}

void draw_screen_area(QPainter& painter, const kernel::IndexedImage& screen, const QRect& clip, QPoint scroll,
                      int magnification)
{
    if (clip.isEmpty())
        return;
    const QImage picture = palette_image(screen);
    const QRect area = clip.translated(scroll);
    if (magnification == 1) {
        const QRect source = area.intersected(picture.rect());
        painter.drawImage(source.topLeft() - scroll, picture.copy(source).convertToFormat(QImage::Format_RGB32));
        return;
    }
    const QRect logical =
        QRect(area.topLeft() / 2, area.bottomRight() / 2).adjusted(-1, -1, 1, 1).intersected(picture.rect());
    const QRect device(logical.topLeft() * 2 - scroll, logical.size() * 2);
    painter.drawImage(device, picture.copy(logical).convertToFormat(QImage::Format_RGB32));
}

LabView::LabView(CEzoDoc& document, QWidget* parent) : QAbstractScrollArea(parent), document_(document)
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Every move of the pointer over the laboratory counts, pressed or not.
    viewport()->setMouseTracking(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
}

LabView::~LabView()
{
    if (document_.lab_view == this)
        document_.lab_view = nullptr;
}

void LabView::OnInitialUpdate()
{
    start_time_ = platform::millisecond_clock();
    last_clock_ = start_time_;
    document_.lab_view = this;
    set_scroll_sizes();
    timer_.start(timer_period_ms);
    initial_update_done_ = true;
    viewport()->update();
    seen_client_rect_ = viewport()->rect();
    set_cursor(lab_cursor);
}

void LabView::OnTimer()
{
    const std::int64_t reading = platform::millisecond_clock();
    const std::int64_t elapsed = reading - last_clock_;
    last_clock_ = reading;
    // A slot's colour changed since the last tick: every pixel of it changes.
    if (palette_colours() != palette_seen_) {
        palette_seen_ = palette_colours();
        viewport()->update();
    }
    if (kernel::Scheduler* scheduler = document_.scheduler())
        scheduler->tick(static_cast<int>(std::clamp<std::int64_t>(elapsed, 0, 1 << 30)));
}

int LabView::magnification() const
{
    return document_.options.magnified ? 2 : 1;
}

int LabView::client_to_lab_x(int x) const
{
    return (x + horizontalScrollBar()->value()) / magnification();
}

int LabView::client_to_lab_y(int y) const
{
    return document_.scene()->lab_height() - (y + verticalScrollBar()->value()) / magnification();
}

int LabView::lab_to_client_x(int x) const
{
    return magnification() * x - horizontalScrollBar()->value();
}

int LabView::lab_to_client_y(int y) const
{
    return magnification() * (document_.scene()->lab_height() - y) - verticalScrollBar()->value();
}

kernel::Point2D LabView::client_to_lab(kernel::Point2D p) const
{
    return {client_to_lab_x(p.x), client_to_lab_y(p.y)};
}

kernel::Point2D LabView::lab_to_client(kernel::Point2D p) const
{
    return {lab_to_client_x(p.x), lab_to_client_y(p.y)};
}

QPoint LabView::scroll_position() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void LabView::scroll_to(QPoint position)
{
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void LabView::set_scroll_sizes()
{
    const kernel::VariableThings& scene = *document_.scene();
    const int m = magnification();
    const QSize page = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, scene.lab_width() * m - page.width()));
    horizontalScrollBar()->setPageStep(page.width());
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, (scene.lab_height() - 3) * m - page.height()));
    verticalScrollBar()->setPageStep(page.height());
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 10));
}

void LabView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (initial_update_done_)
        set_scroll_sizes();
}

void LabView::paintEvent(QPaintEvent* event)
{
    if (!initial_update_done_ || !document_.scene())
        return;
    PanePair& remembered = document_.panes.lab_view_scroll;
    const QRect client = viewport()->rect();
    // Just after start-up the window may still be settling near the top of
    // the laboratory: go to the bench and wait for the next paint.
    if (platform::millisecond_clock() - start_time_ < 500 && verticalScrollBar()->value() < 50) {
        remembered = {bottom_left.x(), bottom_left.y()};
        scroll_to(bottom_left);
        return;
    }
    // Every change of the window's size brings the view back to the bottom
    // left of the laboratory.
    if (client.right() != seen_client_rect_.right() || client.bottom() != seen_client_rect_.bottom()) {
        seen_client_rect_ = client;
        remembered = {bottom_left.x(), bottom_left.y()};
        scroll_to(bottom_left);
    }
    if (client.right() == last_client_rect_.right() && client.bottom() == last_client_rect_.bottom()) {
        if (const kernel::IndexedImage* screen = document_.scene()->give_screen()) {
            QPainter painter(viewport());
            draw_screen_area(painter, *screen, event->rect(), scroll_position(), magnification());
        }
        return;
    }
    // The size changed since the last paint: the next paint draws.
    if (!document_.restoring) {
        last_client_rect_ = client;
        scroll_to({remembered.first, remembered.second});
    }
    viewport()->update();
}

void LabView::OnMagnify()
{
    const int m_old = magnification();
    const int w = viewport()->width();
    const int h = viewport()->height();
    kernel::Point2D p = client_to_lab({0, h});
    kernel::VariableThings& scene = *document_.scene();
    if (const kernel::RigidBody* framed = scene.framed_body) {
        const kernel::BoundingBox& box = framed->bounds;
        const int divisor = m_old == 2 ? 2 : 4;
        p = {(box.min_x + box.max_x) / 2 - w / divisor, (box.min_y + box.max_y) / 2 - h / divisor};
    }
    document_.options.magnified = document_.options.magnified ? 0 : 1;
    scroll_to({0, 0});
    kernel::Point2D c = lab_to_client(p);
    c.y -= h;
    set_scroll_sizes();
    const int m = magnification();
    c.x = std::min(std::max(c.x, 0), scene.lab_width() * m - w);
    c.y = std::min(std::max(c.y, 0), scene.lab_height() * m - h);
    scroll_to({c.x, c.y});
    viewport()->update();
}

bool LabView::magnify_enabled() const
{
    return !document_.recording_movie && !document_.playing_movie;
}

void LabView::OnCopyPicture()
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard)
        return;
    const int previous = document_.set_user_pause(1);
    const kernel::WindowRect box = document_.scene()->contents_box();
    const int left = box.left - 4;
    const int right = box.right + 4;
    if (right - left <= 0 || box.bottom - box.top <= 0) {
        document_.set_user_pause(previous);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const kernel::IndexedImage& screen = *document_.scene()->give_screen();
    // The screen is stored top-down, so the box's window rows are its stored
    // rows.
    const kernel::IndexedImage copy = kernel::IndexedImage::screen_copy(screen, left, box.bottom, right, box.top);
    clipboard->setImage(palette_image(copy).convertToFormat(QImage::Format_RGB32));
    QApplication::restoreOverrideCursor();
    document_.set_user_pause(previous);
}

void LabView::reset_view()
{
    if (document_.options.magnified)
        OnMagnify();
    if (document_.splitter_frame)
        document_.splitter_frame->set_pane_sizes(document_.panes.resource_view_size.first,
                                                  C3WaySplitterFrame::whole_height);
    document_.panes.lab_view_scroll = {bottom_left.x(), bottom_left.y()};
    scroll_to(bottom_left);
}

void LabView::invalidate_window(int left, int top, int right, int bottom, bool update_now)
{
    const QRect area = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized();
    if (update_now)
        viewport()->repaint(area);
    else
        viewport()->update(area);
}

void LabView::set_redraw(bool on)
{
    viewport()->setUpdatesEnabled(on);
}

kernel::Point2D LabView::cursor_position() const
{
    // Where the view's mouse messages last put it, the toolbox's forwarded
    // moves included, never the desktop's pointer: a movie's replayed events
    // move no real pointer. Before the first of them, outside the view.
    return pointer_.value_or(kernel::Point2D{-1, -1});
}

void LabView::set_cursor(const char* name)
{
    std::unique_ptr<kernel::IndexedImage> image;
    int index0 = 0;
    int index1 = 0;
    if (kernel::load_cur_resource(name, image, index0, index1) != nullptr)
        fatal_error("Missing cursor resource %s", name);
    // The cursor's two colours become a bitmap and its mask: black where the
    // cursor is drawn in the darker colour, and only its own pixels shown.
    QBitmap shape(image->width(), image->height());
    QBitmap mask(image->width(), image->height());
    shape.fill(Qt::color0);
    mask.fill(Qt::color0);
    const bool first_darker =
        (kernel::palette_manager.rgb_of(index0) & 0xFFFFFF) < (kernel::palette_manager.rgb_of(index1) & 0xFFFFFF);
    const int dark = first_darker ? index0 : index1;
    QPainter shape_painter(&shape);
    QPainter mask_painter(&mask);
    shape_painter.setPen(Qt::color1);
    mask_painter.setPen(Qt::color1);
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x) {
            const std::uint8_t pixel = image->get_pixel(x, image->top_down() ? y : image->height() - 1 - y);
            if (pixel == kernel::palette_index::transparent)
                continue;
            mask_painter.drawPoint(x, y);
            if (pixel == dark)
                shape_painter.drawPoint(x, y);
        }
    shape_painter.end();
    mask_painter.end();
    const auto file = platform::find_resource("KMFCUR", name);
    const QPoint hot = file ? cursor_hot_spot(*file) : QPoint();
    viewport()->setCursor(QCursor(shape, mask, hot.x(), hot.y()));
}

void LabView::capture_mouse()
{
    if (QWidget::mouseGrabber() != viewport())
        viewport()->grabMouse();
}

void LabView::release_mouse()
{
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
}

}  // namespace ui
