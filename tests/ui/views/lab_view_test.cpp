#include <QClipboard>
#include <QFile>
#include <QPrinter>
#include <QScrollBar>
#include <QEventLoop>
#include <QTimer>

#include "lab_window_fixture.h"

#include "kernel/bodies/rigid_body.h"
#include "ui/app/prompts.h"

namespace {

using test_support::place;

class LabViewTest : public test_support::LabWindowFixture {
protected:
    // A block resting on the bench, drawn into the screen image.
    kernel::RigidBody& block_on_bench()
    {
        kernel::RigidBody& block = place(document(), "block", 400, 419);
        run_ticks(40);
        return block;
    }
    // A laboratory point well inside the body whose colour is not the
    // laboratory's white.
    static kernel::Point2D coloured_point(const LabViewTest& test, const kernel::RigidBody& body)
    {
        for (int y = body.bounds.min_y + 2; y < body.bounds.max_y - 2; ++y)
            for (int x = body.bounds.min_x + 2; x < body.bounds.max_x - 2; ++x)
                if (test.screen_colour(x, y) != 0xFFFFFFFFu)
                    return {x, y};
        ADD_FAILURE() << "the body is not drawn";
        return {};
    }
};
using LabView = LabViewTest;

TEST_F(LabView, ConvertsBetweenClientAndLaboratoryAtBothMagnifications)
{
    const int h = document().scene()->lab_height();
    const struct {
        int magnified;
        QPoint scroll;
        int x, y;
        int lab_x, lab_y;
    } cases[] = {
        {0, {31, 77}, 10, 20, 41, h - 97},
        {0, {31, 77}, 0, 0, 31, h - 77},
        {1, {31, 77}, 10, 20, 20, h - 48},
        {1, {33, 101}, 0, 0, 16, h - 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.magnified);
        if (document().options.magnified != c.magnified)
            view().OnMagnify();
        view().scroll_to(c.scroll);
        ASSERT_EQ(view().scroll_position(), c.scroll);
        EXPECT_EQ(view().client_to_lab_x(c.x), c.lab_x);
        EXPECT_EQ(view().client_to_lab_y(c.y), c.lab_y);
        const int m = c.magnified ? 2 : 1;
        EXPECT_EQ(view().lab_to_client_x(c.lab_x), m * c.lab_x - c.scroll.x());
        EXPECT_EQ(view().lab_to_client_y(c.lab_y), m * (h - c.lab_y) - c.scroll.y());
        EXPECT_EQ(document().client_to_lab_x(c.x), c.lab_x);
    }
}

TEST_F(LabView, APaintJustAfterStartUpNearTheTopGoesToTheBenchAndDrawsNothing)
{
    view().OnInitialUpdate();
    view().timer().stop();
    view().scroll_to({0, 0});
    const QImage first = paint_once();
    EXPECT_EQ(first.pixel(10, 10), unpainted);
    EXPECT_EQ(view().scroll_position().y(), view().verticalScrollBar()->maximum());
    EXPECT_EQ(document().panes.lab_view_scroll, (ui::PanePair{0, 1280}));
    EXPECT_NE(paint_once().pixel(10, 10), unpainted);
}

TEST_F(LabView, AfterAResizeTheFirstPaintOnlyRecordsAndTheSecondDraws)
{
    view().scroll_to({0, 0});
    view().resize(view().width() - 30, view().height() - 40);
    EXPECT_EQ(paint_once().pixel(5, 5), unpainted);
    EXPECT_EQ(view().scroll_position().y(), view().verticalScrollBar()->maximum());
    EXPECT_NE(paint_once().pixel(5, 5), unpainted);
}

TEST_F(LabView, ABodyShowsAtItsClientPositionAtBothMagnifications)
{
    kernel::RigidBody& block = block_on_bench();
    const kernel::Point2D p = coloured_point(*this, block);
    // Framed, the block stays in sight when the view doubles.
    document().scene()->framed_body = &block;
    for (const int magnified : {0, 1}) {
        SCOPED_TRACE(magnified);
        if (document().options.magnified != magnified)
            view().OnMagnify();
        const kernel::Point2D c = view().lab_to_client(p);
        ASSERT_TRUE(view().viewport()->rect().contains(c.x, c.y));
        const QImage shown = view().viewport()->grab().toImage();
        EXPECT_EQ(shown.pixel(c.x, c.y - 1), screen_colour(p.x, p.y));
    }
}

TEST_F(LabView, MagnifyingCentresTheFramedBodyAndClampsNearTheEdges)
{
    kernel::RigidBody& block = block_on_bench();
    document().scene()->framed_body = &block;
    view().OnMagnify();
    const kernel::Point2D centre{(block.bounds.min_x + block.bounds.max_x) / 2,
                                 (block.bounds.min_y + block.bounds.max_y) / 2};
    const kernel::Point2D shown = view().lab_to_client(centre);
    EXPECT_NEAR(shown.x, view().viewport()->width() / 2, 2);
    EXPECT_NEAR(shown.y, view().viewport()->height() / 2, 2);

    view().OnMagnify();
    block.set_position(5, 990, kernel::Angle(0));
    view().OnMagnify();
    EXPECT_EQ(view().scroll_position(), QPoint(0, 0));

    document().scene()->framed_body = nullptr;
    view().OnMagnify();
    view().scroll_to({200, 300});
    const kernel::Point2D corner = view().client_to_lab({0, view().viewport()->height()});
    view().OnMagnify();
    const kernel::Point2D after = view().client_to_lab({0, view().viewport()->height()});
    EXPECT_NEAR(after.x, corner.x, 1);
    EXPECT_NEAR(after.y, corner.y, 1);
}

TEST_F(LabView, TheRealTimerDrivesTheSchedulerAndABlockFalls)
{
    platform::set_clock(nullptr);
    const kernel::RigidBody& block = place(document(), "block", 400, 700);
    const int start_y = block.bounds.min_y;
    const auto start_time = document().scheduler()->time;
    view().OnInitialUpdate();
    QEventLoop second;
    QTimer::singleShot(1000, &second, &QEventLoop::quit);
    second.exec();
    EXPECT_GT(document().scheduler()->time, start_time);
    EXPECT_LT(block.bounds.min_y, start_y);
}

TEST_F(LabView, CopyAllOfAnEmptyLaboratoryLeavesTheClipboardAndThePause)
{
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    for (const int paused : {0, 1}) {
        document().set_user_pause(paused);
        view().OnCopyPicture();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
        EXPECT_EQ(document().flags().pause_mask, paused ? kernel::pause_user : 0);
    }
}

TEST_F(LabView, CopyAllPutsTheContentsThroughThePaletteOnTheClipboard)
{
    block_on_bench();
    const kernel::WindowRect box = document().scene()->contents_box();
    view().OnCopyPicture();
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(box.right - box.left + 8, box.bottom - box.top));
    const kernel::IndexedImage& screen = *document().scene()->give_screen();
    for (int y = 0; y < copied.height(); y += 3)
        for (int x = 0; x < copied.width(); x += 3)
            ASSERT_EQ(copied.pixel(x, y), 0xFF000000u | kernel::palette_manager.rgb_of(
                                                            screen.get_pixel(box.left - 4 + x, box.top + y)))
                << x << ", " << y;
    EXPECT_EQ(document().flags().pause_mask, 0);
}

TEST_F(LabView, PrintingToAPdfFileWritesAPageAndKeepsThePause)
{
    block_on_bench();
    const QString path = QString::fromStdString(file("lab.pdf").string());
    for (const int paused : {0, 1}) {
        document().set_user_pause(paused);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        view().print_page(printer);
        EXPECT_EQ(document().flags().pause_mask, paused ? kernel::pause_user : 0);
    }
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1);
}

TEST_F(LabView, ThePrintDialogCancelledOrNotLeavesThePauseAsItWas)
{
    const QString path = QString::fromStdString(file("dialog.pdf").string());
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted);
        int paused_while_printing = -1;
        ui::prompts().set_up_print = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            paused_while_printing = document().flags().pause_mask;
            return accepted;
        };
        document().set_user_pause(1);
        view().OnFilePrint();
        EXPECT_EQ(document().flags().pause_mask, kernel::pause_user);
        document().set_user_pause(0);
        view().OnFilePrint();
        EXPECT_EQ(document().flags().pause_mask, 0);
        EXPECT_EQ(paused_while_printing, 0);
    }
    EXPECT_TRUE(QFile::exists(path));
}

TEST(LabPrintScale, SmallLaboratoriesPrintAt16TwipsAndWideOnesAt1)
{
    // A4 in twips.
    const int width = 11906;
    const int height = 16838;
    const struct {
        int contents_width, contents_height, scale;
    } cases[] = {
        {100, 100, 16},
        {1000, 600, 10},
        {600, 1000, 13},
        {12000, 100, 1},
        {0, 0, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::print_scale(width, height, c.contents_width, c.contents_height), c.scale)
            << c.contents_width << " x " << c.contents_height;
}

}  // namespace
