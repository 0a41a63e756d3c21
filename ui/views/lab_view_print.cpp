// Printing the laboratory: one page, the contents of the laboratory centred
// across it with the document's title below, at a whole number of twips per
// laboratory pixel, and the graph below them. The simulation stands still
// while it prints.

#include <algorithm>

#include <QPainter>
#include <QPrinter>

#include "kernel/image/indexed_image.h"
#include "ui/app/prompts.h"
#include "ui/bars/label_fonts.h"
#include "ui/document/ezo_doc.h"
#include "ui/frames/splitter_frame.h"
#include "ui/graph/scope.h"
#include "ui/views/lab_view.h"

namespace ui {

namespace {

constexpr int twips_per_inch = 1440;
constexpr int largest_scale = 16;
// The graph's part of the page starts this far below the framed picture.
constexpr int graph_gap = 120;

// The user pause as it was before the print, whichever way the print ends.
class PrintPause {
public:
    explicit PrintPause(CEzoDoc& document) : document_(document), saved_(document.set_user_pause(1)) {}
    ~PrintPause() { document_.set_user_pause(saved_); }
    PrintPause(const PrintPause&) = delete;
    PrintPause& operator=(const PrintPause&) = delete;

private:
    CEzoDoc& document_;
    int saved_;
};

}  // namespace

int print_scale(int page_width_twips, int page_height_twips, int contents_width, int contents_height)
{
    const int printed_width = contents_width + 2;
    const int printed_height = contents_height + 60;
    const int across = (page_width_twips - twips_per_inch) / printed_width;
    const int down = (std::abs(page_height_twips) - 2 * twips_per_inch) / printed_height;
    const int scale = across >= largest_scale && down >= largest_scale ? largest_scale : std::min(across, down);
    return std::max(scale, 1);
}

void LabView::OnFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    if (prompts().set_up_print(printer, this))
        print_page(printer);
}

void LabView::OnFilePrintDirect()
{
    QPrinter printer(QPrinter::HighResolution);
    if (printer.isValid())
        print_page(printer);
}

void LabView::OnFilePrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    prompts().show_preview(printer, this, [this](QPrinter& pages) { print_page(pages); });
}

void LabView::print_page(QPrinter& printer)
{
    const PrintPause pause(document_);
    printer.setFromTo(1, 1);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    draw_print(painter, printer);
    painter.end();
}

void LabView::draw_print(QPainter& painter, QPrinter& printer)
{
    if (viewport()->height() <= 4)
        return;
    const kernel::WindowRect box = document_.scene()->contents_box();
    const QRectF page = printer.pageRect(QPrinter::Inch);
    const int scale = print_scale(static_cast<int>(page.width() * twips_per_inch),
                                  static_cast<int>(page.height() * twips_per_inch), box.right - box.left,
                                  box.bottom - box.top);
    // One laboratory pixel is scale twips on paper.
    const double device_per_pixel = scale * printer.resolution() / static_cast<double>(twips_per_inch);
    const QRect drawing = printer.pageRect(QPrinter::DevicePixel).toRect();
    const int drawing_width = static_cast<int>(drawing.width() / device_per_pixel);
    const int framed_width = box.right - box.left + 16;
    const int framed_height = box.bottom - box.top + 16;
    painter.scale(device_per_pixel, device_per_pixel);
    painter.save();
    painter.translate(-(framed_width - drawing_width) / 2, 90);

    const kernel::IndexedImage& screen = *document_.scene()->give_screen();
    const kernel::IndexedImage copy =
        kernel::IndexedImage::screen_copy(screen, box.left - 4, box.bottom, box.right + 4, box.top);
    const QImage picture = palette_image(copy);
    painter.drawImage(QRect(0, 0, picture.width(), picture.height() + 1), picture);

    // The title centred under the picture, on a line 14 units high.
    const QString title = QString::fromStdString(document_.title());
    QFont font = normal_label_font();
    font.setPixelSize(14);
    painter.setFont(font);
    const int title_width = 8 * static_cast<int>(title.size());
    painter.drawText(QRect((picture.width() - title_width) / 2, framed_height + 20, title_width, 14),
                     Qt::AlignCenter | Qt::TextDontClip, title);
    painter.restore();

    // The graph below the picture and its title, on the rest of the page.
    CScope* graph = document_.splitter_frame ? dynamic_cast<CScope*>(document_.splitter_frame->graph_pane()) : nullptr;
    if (graph) {
        const int graph_top = framed_height + graph_gap;
        const int drawing_height = static_cast<int>(drawing.height() / device_per_pixel);
        graph->print(painter, QRect(0, graph_top, drawing_width, drawing_height - graph_top));
    }
}

}  // namespace ui
