// Band-like polygon output and a pan step's strip redraw, on an offscreen
// image of window size. Run with QT_QPA_PLATFORM=offscreen.
#include "CGraDCPlotter.h"
#include "DeviceContext.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

QImage windowImage()
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    return image;
}

void prepare(CGraDCPlotter& plotter, DeviceContext& dc)
{
    const LogicalPoint corner = dc.DeviceToLogical(dc.HorizontalResolution(), dc.VerticalResolution());
    plotter.SetViewport(LogicalPoint{0, corner.y}, LogicalPoint{corner.x - 1, -1});
    plotter.SetModelExtents(0.5, 0.5, 1.0, 1.0);
    plotter.AttachDC(&dc);
    plotter.BeginPlot();
}

// A mesh of n x n quadrilaterals over the unit square, each filled in one
// of ten colours, the way contour bands arrive.
void fillMesh(CGraDCPlotter& plotter, int n)
{
    const double h = 1.0 / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double xs[] = {i * h, (i + 1) * h, (i + 1) * h, i * h};
            const double ys[] = {j * h, j * h, (j + 1) * h, (j + 1) * h};
            plotter.SetFillColor((i + j) % 10);
            plotter.FillPolygonXY(4, xs, ys);
        }
}

void BM_FillBandPolygons(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    QImage image = windowImage();
    DeviceContext dc(image);
    CGraDCPlotter plotter(1);
    prepare(plotter, dc);
    for (auto _ : state)
        fillMesh(plotter, n);
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_FillBandPolygons)->Arg(20)->Arg(100);

void BM_WorldToLogical(benchmark::State& state)
{
    CGraDCPlotter plotter(1);
    plotter.SetViewport(LogicalPoint{0, -600}, LogicalPoint{800, 0});
    plotter.SetModelExtents(0.5, 0.5, 1.0, 1.0);
    std::vector<WorldPoint> points(1000);
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = WorldPoint{i / 1000.0, 1.0 - i / 1000.0};
    LogicalPoint l;
    for (auto _ : state)
        for (const WorldPoint& w : points) {
            plotter.WorldToLogical(w, l);
            benchmark::DoNotOptimize(l);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
}
BENCHMARK(BM_WorldToLogical);

// The full mesh drawn with a clip of a 20-pixel strip, as a pan step does,
// against the same mesh drawn whole.
void BM_StripRedraw(benchmark::State& state)
{
    const bool strip = state.range(0) != 0;
    QImage image = windowImage();
    for (auto _ : state) {
        DeviceContext dc(image);
        if (strip)
            dc.SetClipRect(QRect(0, 0, 20, image.height()));
        CGraDCPlotter plotter(1);
        prepare(plotter, dc);
        fillMesh(plotter, 100);
    }
}
BENCHMARK(BM_StripRedraw)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
