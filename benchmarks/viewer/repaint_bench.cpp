// One full repaint of the contour pane for a large mesh: the filled bands and
// the element outlines of 100,000 eight-node elements (a 400 x 250 grid) into
// an offscreen image of 1200 x 800 pixels, with lines and fills written into
// the image's memory (direct:1) or all through the painter (direct:0).

#include "ContourData.h"
#include "ContourPainter.h"
#include "PaneImage.h"
#include "PlotCanvas.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kColumns = 400;
constexpr int kRows = 250;

// Eight-node quadrilaterals on a grid of unit squares, with a smooth field
// that crosses every band many times and a small displacement.
ContourData generatedMesh()
{
    ContourData data;
    data.componentNames = {"SIGXX", "SIG1"};
    const int nx = 2 * kColumns + 1;
    const int ny = 2 * kRows + 1;
    data.nodes.resize(std::size_t(nx) * ny);
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const double x = 0.5 * i, y = 0.5 * j;
            data.nodes[std::size_t(j) * nx + i] = ConNode{x, y, 1e-3 * y, -1e-3 * x};
        }
    }
    auto node = [nx](int i, int j) { return j * nx + i; };
    auto field = [](const ConNode& n) { return std::sin(n.x / 37.0) * std::cos(n.y / 23.0) + n.x / 400.0; };
    data.elements.resize(std::size_t(kColumns) * kRows);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int i = 2 * c, j = 2 * r;
            ConElement& e = data.elements[std::size_t(r) * kColumns + c];
            e.nNodes = 8;
            e.nodeIndex = {node(i, j), node(i + 2, j), node(i + 2, j + 2), node(i, j + 2),
                           node(i + 1, j), node(i + 2, j + 1), node(i + 1, j + 2), node(i, j + 1)};
            e.values.resize(16);
            for (int k = 0; k < 8; ++k) {
                const double v = field(data.nodes[std::size_t(e.nodeIndex[k])]);
                e.values[std::size_t(2 * k)] = v;
                e.values[std::size_t(2 * k + 1)] = 2 * v;
            }
        }
    }
    return data;
}

// Options with the automatic factor for the view's window, as a window's
// first repaint finds it.
PlotOptions withAutomaticFactor(const ContourData& data, const WorldView& view)
{
    const WorldPoint lowerLeft = view.lowerLeft(), upperRight = view.upperRight();
    PlotOptions options;
    options.factorKnown = true;
    options.factor = autoFactor(data, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y);
    return options;
}

void fullRepaint(benchmark::State& state)
{
    ContourData data = generatedMesh();
    QImage image = paneImage(1200, 800);
    WorldView view(true);
    setUpContourView(view, data);
    prepareOnImage(view, image);
    PlotOptions options = withAutomaticFactor(data, view);
    options.showMesh = state.range(0);
    ContourPainter painter;

    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter device(&image);
        PlotCanvas canvas(device, view, 96);
        painter.paint(data, options, canvas);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(data.elements.size()));
}

// The same repaint on a canvas without a painter: the plot data's own work
// (positions, banding) without rasterising.
void repaintWithoutDevice(benchmark::State& state)
{
    ContourData data = generatedMesh();
    WorldView view(true);
    setUpContourView(view, data);
    view.setDeviceRect(QRectF(0, 0, 1200, 800));
    PlotOptions options = withAutomaticFactor(data, view);
    options.showMesh = state.range(0);
    ContourPainter painter;
    PlotCanvas canvas(view);
    for (auto _ : state)
        painter.paint(data, options, canvas);
    state.SetItemsProcessed(state.iterations() * std::int64_t(data.elements.size()));
}

} // namespace

BENCHMARK(fullRepaint)->ArgName("mesh")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(repaintWithoutDevice)->ArgName("mesh")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
