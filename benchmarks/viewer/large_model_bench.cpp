// The large model: a cantilever strip of 364 x 91 eight-node elements
// (33,124 elements, 100,283 nodes, about 200,000 equations), written as the
// solver writes its contour file. Measured: opening it (read, extent and
// value range) and repainting it (bands and mesh, 1200 x 800 pixels) whole,
// zoomed in ten times, and as the strip of 16 pixels that a pan step
// uncovers in the zoomed view.

#include "PaneImage.h"
#include "ContourPainter.h"
#include "Document.h"

#include "numfmt.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

constexpr int kColumns = 364;
constexpr int kRows = 91;
constexpr double kSide = 0.1;   // element side
constexpr double kLength = kColumns * kSide;
constexpr double kHeight = kRows * kSide;

// Node numbers (1-based) of the serendipity mesh, row by row: a corner row
// holds the corners and the horizontal mid-side nodes (2 C + 1), a middle
// row the vertical mid-side nodes (C + 1).
int cornerRowNode(int row, int i)
{
    return row * (3 * kColumns + 2) + i + 1;
}

int middleRowNode(int row, int i)
{
    return row * (3 * kColumns + 2) + 2 * kColumns + 1 + i + 1;
}

// Beam theory for an end load on a cantilever clamped at x = 0: bending
// stress linear in the depth, parabolic shear, the deflection curve
// v = -P x^2 (3L - x) / (6EI); values as the solver would average them.
struct Cantilever {
    double load = 1000.0;
    double modulus = 2.1e5;
    double inertia = kHeight * kHeight * kHeight / 12.0;

    void displacement(double x, double y, double& ux, double& uy) const
    {
        const double c = load / (6.0 * modulus * inertia);
        const double depth = y - kHeight / 2;
        uy = -c * x * x * (3 * kLength - x);
        ux = -depth * c * 3 * x * (2 * kLength - x);
    }

    void stresses(double x, double y, double (&s)[5]) const
    {
        const double depth = y - kHeight / 2;
        const double sxx = load * (kLength - x) * depth / inertia;
        const double sxy = load / (2 * inertia) * (kHeight * kHeight / 4 - depth * depth);
        const double syy = 0.01 * sxx * std::sin(7 * x) * std::cos(5 * y);
        s[0] = sxx;
        s[1] = syy;
        s[2] = 0.0;
        s[3] = sxy;
        s[4] = (sxx + syy) / 2 + std::sqrt((sxx - syy) * (sxx - syy) / 4 + sxy * sxy);
    }
};

void appendNumbers(std::string& out, const double* v, int count)
{
    for (int k = 0; k < count; ++k) {
        if (k > 0)
            out += "  ";
        numfmt::appendReal(out, v[k], 12);
    }
    out += '\n';
}

std::string contourFileText()
{
    const Cantilever beam;
    std::string out = "%1%\n5 ";
    const int nodeCount = (kRows + 1) * (2 * kColumns + 1) + kRows * (kColumns + 1);
    out += std::to_string(nodeCount) + " " + std::to_string(kColumns * kRows) + "\n";
    out += "SIGXX\nSIGYY\nSIGZZ\nSIGXY\nSIG1\n";

    auto nodeLine = [&](double x, double y) {
        double v[4] = {x, y, 0, 0};
        beam.displacement(x, y, v[2], v[3]);
        appendNumbers(out, v, 4);
    };
    for (int row = 0; row <= kRows; ++row) {
        for (int i = 0; i <= 2 * kColumns; ++i)
            nodeLine(i * kSide / 2, row * kSide);
        if (row < kRows)
            for (int i = 0; i <= kColumns; ++i)
                nodeLine(i * kSide, (row + 0.5) * kSide);
    }

    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // Corners counter-clockwise, then the mid-sides of the edges
            // 1-2, 2-3, 3-4, 4-1.
            const int ids[8] = {cornerRowNode(r, 2 * c), cornerRowNode(r, 2 * c + 2),
                                cornerRowNode(r + 1, 2 * c + 2), cornerRowNode(r + 1, 2 * c),
                                cornerRowNode(r, 2 * c + 1), middleRowNode(r, c + 1),
                                cornerRowNode(r + 1, 2 * c + 1), middleRowNode(r, c)};
            const double xs[8] = {0, 2, 2, 0, 1, 2, 1, 0};
            const double ys[8] = {0, 0, 2, 2, 0, 1, 2, 1};
            out += "8 ";
            for (int id : ids)
                out += std::to_string(id) + " ";
            out += '\n';
            for (int k = 0; k < 8; ++k) {
                double s[5];
                beam.stresses((c + xs[k] / 2) * kSide, (r + ys[k] / 2) * kSide, s);
                appendNumbers(out, s, 5);
            }
        }
    }
    return out;
}

// The file, written once per run of the benchmarks.
const QString& largeModelPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("strip.con");
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        const std::string text = contourFileText();
        file.write(text.data(), qint64(text.size()));
        return p;
    }();
    return path;
}

void openLargeModel(benchmark::State& state)
{
    const QString& path = largeModelPath();
    for (auto _ : state) {
        Document doc;
        if (!doc.open(path)) {
            state.SkipWithError("the generated file was refused");
            return;
        }
        benchmark::DoNotOptimize(doc.data().nElements());
    }
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
}

enum class View { Whole, ZoomedIn, PanStrip };

void repaintLargeModel(benchmark::State& state)
{
    static Document doc;
    if (doc.isEmpty() && !doc.open(largeModelPath())) {
        state.SkipWithError("the generated file was refused");
        return;
    }
    const View view = View(state.range(0));
    QImage image = paneImage(1200, 800);
    CGraDCPlotter plotter(true);
    setUpContourPlotter(plotter, doc.data());
    if (view != View::Whole)
        plotter.ZoomBy(0.1);
    PlotOptions options;
    ContourPainter painter;

    for (auto _ : state) {
        DeviceContext dc(image);
        if (view == View::PanStrip) {
            // A pan step moves the picture and draws only what it uncovers.
            const QRect strip(0, 0, 16, image.height());
            dc.SetClipRect(strip);
            dc.FillDeviceRect(strip, qRgb(255, 255, 255));
        } else {
            image.fill(Qt::white);
        }
        prepareOnImage(plotter, dc, image);
        plotter.BeginPlot();
        painter.paint(doc.data(), options, plotter);
        plotter.EndPlot();
        plotter.AttachDC(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(doc.data().nElements()));
}

} // namespace

BENCHMARK(openLargeModel)->Unit(benchmark::kMillisecond);
BENCHMARK(repaintLargeModel)
    ->ArgName("view")
    ->Arg(int(View::Whole))
    ->Arg(int(View::ZoomedIn))
    ->Arg(int(View::PanStrip))
    ->Unit(benchmark::kMillisecond);
