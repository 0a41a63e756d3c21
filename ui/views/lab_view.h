#pragma once
// The laboratory pane: a scrolling view of the scene's screen image. It owns
// the one 50 ms timer that drives the simulation, converts between its
// window (client, y down) and laboratory (y up) coordinates, doubles the
// picture on request, copies the picture to the clipboard and prints it.
//
// It draws nothing of its own: every tick paints bodies and overlays into the
// scene's screen image and invalidates what changed; painting only copies
// that image to the window through the shared palette.

#include <cstdint>
#include <optional>

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include "kernel/geometry/point.h"
#include "kernel/scene/variable_things.h"
#include "ui/views/mouse_state.h"

class QPainter;
class QPrinter;

namespace kernel {
class IndexedImage;
}

namespace ui {

class CEzoDoc;
class DraggedButton;

// The laboratory picture's colours: the screen image wrapped (not copied) as
// an indexed QImage whose colour table is the shared palette.
QImage palette_image(const kernel::IndexedImage& image);

// Paints the client rectangle clip of a view scrolled to scroll, at
// magnification 1 or 2, from the screen image: its area converted through the
// palette, then copied one to one or doubled. Doubled, the area is widened by
// a pixel on every side so that the halves of pixels at its edges are drawn.
void draw_screen_area(QPainter& painter, const kernel::IndexedImage& screen, const QRect& clip, QPoint scroll,
                      int magnification);

// How many twips one laboratory pixel takes on paper: 16 when the printed
// contents fit the page 16 times over either way, else the smaller of the
// two ratios, never below 1. The printed area is the contents box plus 2
// across and plus 60 down; the page loses an inch across and two down.
int print_scale(int page_width_twips, int page_height_twips, int contents_width, int contents_height);

class LabView final : public QAbstractScrollArea {
public:
    static constexpr int timer_period_ms = 50;
    // The remembered scroll position that brings the bench into sight: the
    // view clamps it to the bottom of its range.
    static constexpr QPoint bottom_left{0, 1280};
    // The laboratory cursor.
    static constexpr const char* lab_cursor = "lab_cur.cur";

    LabView(CEzoDoc& document, QWidget* parent);
    ~LabView() override;

    // The first showing of the document: the start-up stamp, the scroll
    // sizes, the timer and the cursor.
    void OnInitialUpdate();
    // One timer message: the elapsed processor clock into the Scheduler.
    void OnTimer();
    QTimer& timer() { return timer_; }

    int magnification() const;
    int client_to_lab_x(int x) const;
    int client_to_lab_y(int y) const;
    int lab_to_client_x(int x) const;
    int lab_to_client_y(int y) const;
    kernel::Point2D client_to_lab(kernel::Point2D p) const;
    kernel::Point2D lab_to_client(kernel::Point2D p) const;

    QPoint scroll_position() const;
    void scroll_to(QPoint position);

    // Command 32839 and its menu state.
    void OnMagnify();
    bool magnify_enabled() const;
    // Command 32852: the contents of the laboratory to the clipboard.
    void OnCopyPicture();
    // Back to 1x, the standard pane sizes and the bottom left.
    void reset_view();

    // Print, print without the dialog and Print Preview. Each keeps the
    // user pause as it was.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    // Prints one page on a printer already set up.
    void print_page(QPrinter& printer);

    // The view half of the kernel's window hooks.
    void invalidate_window(int left, int top, int right, int bottom, bool update_now);
    void set_redraw(bool on);
    kernel::Point2D cursor_position() const;
    void set_cursor(const char* name);
    // The mouse held for the view beyond Qt's implicit grab (a knob drag, a
    // note being placed), and let go.
    void capture_mouse();
    void release_mouse();

    // The toolbox's forwarded drag of a button, the point in global screen
    // coordinates and the buttons held as its mouse event says (a replayed
    // event moves no real mouse): a move inside the view builds the body at
    // the first one and carries it; the release puts it down (or throws it
    // away).
    void toolbox_drag_move(DraggedButton& button, QPoint global_position, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers);
    void toolbox_drag_release(DraggedButton& button, QPoint global_position, Qt::MouseButtons buttons,
                              Qt::KeyboardModifiers modifiers);
    // The body the button's drag built is still on the pointer.
    bool carries_body_of(const DraggedButton& button) const { return carried_button_ == &button; }

    // The mouse. The handlers only record and queue: the next tick performs
    // the mouse actions. The key-state word has left 1, right 2, Shift 4,
    // Ctrl 8 and middle 16.
    void OnLButtonDown(std::uint32_t key_flags, kernel::Point2D point);
    void OnLButtonUp(std::uint32_t key_flags, kernel::Point2D point);
    void OnMouseMove(std::uint32_t key_flags, kernel::Point2D point);
    void queue_pick(std::uint32_t key_flags, kernel::Point2D client);
    void queue_click(std::uint32_t key_flags, kernel::Point2D client);
    // What the body code asks while a body is carried or turned: button 1
    // moves, 2 turns.
    void start_drag(int x, int y, int button);
    void grab_body(int button);
    void drop_body();
    void end_drag(bool cancel);
    // The group a carried body ran into, lifted to follow the pointer in a
    // dashed frame from this very tick: (dx, dy) the step made, (dx0, dy0) the
    // step asked for.
    void start_group_drag(const kernel::RigidBodyList& group, int dx, int dy, int dx0, int dy0);
    // A note taken off the bench follows the pointer in its frame.
    void start_note_placement(kernel::Point2D grab_offset, const kernel::BoundingBox& box);
    void set_mouse_mode(int mode);
    void cancel_mouse_mode();
    int mouse_mode() const { return mouse_.mode; }
    // By resource number; −1 is the laboratory cursor.
    void set_cursor(int id);
    // The view's mouse state, forgetting what belonged to a replaced scene.
    MouseState& mouse();
    CEzoDoc& document() const { return document_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void set_scroll_sizes();
    void begin_printing();
    void end_printing();
    void draw_print(QPainter& painter, QPrinter& printer);
    // The pipette carried over a vessel lets its contents go, by a press or
    // by a release.
    void empty_pipette(bool pressed);

    CEzoDoc& document_;
    QTimer timer_;
    std::int64_t last_clock_ = 0;
    std::int64_t start_time_ = 0;
    bool initial_update_done_ = false;
    QRect last_client_rect_;
    // The client rectangle the initial update and the latest paint saw.
    QRect seen_client_rect_;
    int saved_pause_ = 0;
    // The palette's colours at the last tick.
    QList<QRgb> palette_seen_;
    MouseState mouse_;
    // The pointer where the view last saw it, client coordinates.
    std::optional<kernel::Point2D> pointer_;
    // The toolbox button dragged in, until its body is built.
    DraggedButton* dragged_button_ = nullptr;
    // The button whose body the view carries, until the toolbox's release.
    DraggedButton* carried_button_ = nullptr;
};

// The laboratory view of the scene's document; none without a window.
LabView* lab_view_of(const kernel::VariableThings& scene);

}  // namespace ui
