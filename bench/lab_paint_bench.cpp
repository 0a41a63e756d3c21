// One paint of the whole laboratory picture, 1280 x 1000, as the laboratory
// view paints it: the screen image converted through the palette, then copied
// one to one or doubled, offscreen. The argument is the magnification; the
// budget share is the paint's part of the 50 ms tick.

#include <cstdlib>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "kernel/image/indexed_image.h"
#include "kernel/image/palette_manager.h"
#include "ui/views/lab_view.h"

namespace {

constexpr int width = 1280;
constexpr int height = 1000;

// A busy picture: bands of every palette index.
kernel::IndexedImage laboratory_picture()
{
    kernel::IndexedImage screen(width, height, 219, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            screen.put_pixel(x, y, static_cast<std::uint8_t>((x / 7 + y / 5) & 0xFF));
    return screen;
}

void BM_PaintWholePicture(benchmark::State& state)
{
    const int m = static_cast<int>(state.range(0));
    kernel::palette_manager.create_palette();
    const kernel::IndexedImage screen = laboratory_picture();
    QImage window(width * m, height * m, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        ui::draw_screen_area(painter, screen, window.rect(), QPoint(0, 0), m);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
    state.counters["budget_share"] =
        benchmark::Counter(0.050, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PaintWholePicture)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
