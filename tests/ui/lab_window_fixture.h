#pragma once
// The real main window with a new document, shown offscreen, on a clock the
// test drives: the laboratory view's timer is stopped and the test ticks
// through its slot. Half a second has passed since start-up, so paints draw.

#include <QApplication>
#include <QImage>
#include <QSplitter>

#include "app_fixture.h"
#include "kernel/image/palette_manager.h"
#include "platform/clock.h"
#include "ui/app/main_frame.h"
#include "ui/frames/splitter_frame.h"
#include "ui/views/lab_view.h"

namespace test_support {

class LabWindowFixture : public AppFixture {
protected:
    static constexpr QRgb unpainted = 0xFFFF00FF;

    LabWindowFixture()
    {
        platform::set_clock(&clock);
        EXPECT_TRUE(app->InitInstance({}));
        main_frame().resize(900, 700);
        QApplication::processEvents();
        view().timer().stop();
        clock.advance(1000);
        settle();
    }
    ~LabWindowFixture() override
    {
        app.reset();
        platform::set_clock(nullptr);
    }

    ui::CMainFrame& main_frame() const { return *app->main_frame(); }
    ui::C3WaySplitterFrame& frame() const { return *main_frame().document_frame(); }
    ui::LabView& view() const { return *frame().lab_pane(); }

    // Ticks as the timer would, 50 ms apart.
    void run_ticks(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            clock.advance(50);
            view().OnTimer();
        }
    }
    // The picture one paint of the whole client area leaves.
    QImage paint_once() const
    {
        QImage image(view().viewport()->size(), QImage::Format_ARGB32);
        image.fill(unpainted);
        view().viewport()->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    }
    // Paints until the view has taken its size.
    void settle()
    {
        paint_once();
        paint_once();
    }
    // A laboratory pixel's colour as the screen image holds it.
    QRgb screen_colour(int lab_x, int lab_y) const
    {
        const kernel::IndexedImage& screen = *document().scene()->give_screen();
        const int row = screen.height() - 1 - lab_y;
        return 0xFF000000u | kernel::palette_manager.rgb_of(screen.get_pixel(lab_x, row));
    }

    platform::ManualClock clock{5000};
};

}  // namespace test_support
