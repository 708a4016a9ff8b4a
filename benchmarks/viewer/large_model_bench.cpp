// Large models, written as the solver writes its contour file
// (CantileverModel): measured are opening one (read, extent and value
// range), repainting it at 1200 x 800 pixels as a window does (bands and
// mesh: whole, zoomed in ten times, and the strip of 16 pixels that a pan
// step uncovers in the zoomed view), making the bands' merged outlines and,
// for the largest, opening it up to a window's first picture and the whole
// `Vistram --export` process.
//
//   the strip   364 x 91 elements, 100,283 nodes, about 200,000 equations
//   the square  577 x 577 elements, 1,001,096 nodes, about 2,000,000
//               equations and 258 MB; VIEWER_BENCH_SQUARE=N makes it N x N
//
// Each file is written once per run, into a temporary folder, when a row
// first needs it.

#include "CantileverModel.h"
#include "PaneImage.h"
#include "ContourPainter.h"
#include "ContourPane.h"
#include "Document.h"
#include "MeshOutline.h"
#include "PlotCanvas.h"

#include <QPainter>

#include <QCoreApplication>
#include <QFile>
#include <QSize>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The model's contour file, written on first use; empty when it cannot be.
QString writtenOnce(const CantileverModel& model, const char* name)
{
    const QString path = folder().filePath(QLatin1String(name));
    return writeCantileverContourFile(model, path) ? path : QString();
}

const QString& stripPath()
{
    static const QString path = writtenOnce(CantileverModel{364, 91, 0.1}, "strip.con");
    return path;
}

CantileverModel squareModel()
{
    const char* side = std::getenv("VIEWER_BENCH_SQUARE");
    const int n = side != nullptr ? std::max(1, std::atoi(side)) : 577;
    return CantileverModel{n, n, 0.1};
}

const QString& squarePath()
{
    static const QString path = writtenOnce(squareModel(), "square.con");
    return path;
}

using PathOf = const QString& (*)();

// What opening costs before the first paint: the file read (with the
// derived components), the model's extent and the value range of the
// component shown first.
void openModel(benchmark::State& state, PathOf pathOf)
{
    const QString& path = pathOf();
    if (path.isEmpty()) {
        state.SkipWithError("the model file could not be written");
        return;
    }
    for (auto _ : state) {
        Document doc;
        if (!doc.open(path)) {
            state.SkipWithError("the generated file was refused");
            return;
        }
        benchmark::DoNotOptimize(modelExtent(doc.data()));
        benchmark::DoNotOptimize(valueRange(doc.data(), 0));
    }
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
}

enum class View { Whole, ZoomedIn, PanStrip };

// A repaint as a contour pane does it: the automatic factor, the document's
// outline and its merged band outlines, the default options (first
// component, bands and mesh).
void repaintModel(benchmark::State& state, PathOf pathOf, Document& doc)
{
    if (doc.isEmpty() && !doc.open(pathOf())) {
        state.SkipWithError("the generated file was refused");
        return;
    }
    const View view = View(state.range(0));
    QImage image = paneImage(1200, 800);
    WorldView world(true);
    setUpContourView(world, doc.data());
    prepareOnImage(world, image);
    if (view != View::Whole)
        world.zoomBy(0.1);
    PlotOptions options;
    ContourPainter painter;
    painter.setOutline(&doc.outline());
    painter.setMergedBands(true);

    for (auto _ : state) {
        if (view != View::PanStrip)
            image.fill(Qt::white);
        QPainter device(&image);
        if (view == View::PanStrip) {
            // A pan step moves the picture and draws only what it uncovers.
            const QRect strip(0, 0, 16, image.height());
            device.setClipRect(strip);
            device.fillRect(strip, Qt::white);
        }
        settleOptions(options, world, [&doc](double aspect) { return doc.automaticFactor(aspect); });
        PlotCanvas canvas(device, world, 96);
        painter.paint(doc.data(), options, canvas);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(doc.data().nElements()));
}

// From the file to the first picture in a window: opening, then the first
// repaint at 1200 x 800, which also makes the document's outline (the
// mesh for inspection and the model's boundary) and the shown component's
// rows.
void openAndPaintLargeModel2M(benchmark::State& state)
{
    const QString& path = squarePath();
    if (path.isEmpty()) {
        state.SkipWithError("the model file could not be written");
        return;
    }
    QImage image = paneImage(1200, 800);
    for (auto _ : state) {
        Document doc;
        if (!doc.open(path)) {
            state.SkipWithError("the generated file was refused");
            return;
        }
        WorldView view(true);
        setUpContourView(view, doc.data());
        PlotOptions options;
        ContourPainter painter;
        image.fill(Qt::white);
        prepareOnImage(view, image);
        QPainter device(&image);
        settleOptions(options, view, [&doc](double aspect) { return doc.automaticFactor(aspect); });
        PlotCanvas canvas(device, view, 96);
        painter.setOutline(&doc.outline());
        painter.setMergedBands(true);
        painter.paint(doc.data(), options, canvas);
    }
}

void openLargeModel(benchmark::State& state)
{
    openModel(state, stripPath);
}

void openLargeModel2M(benchmark::State& state)
{
    openModel(state, squarePath);
}

void repaintLargeModel(benchmark::State& state)
{
    static Document doc;
    repaintModel(state, stripPath, doc);
}

void repaintLargeModel2M(benchmark::State& state)
{
    static Document doc;
    repaintModel(state, squarePath, doc);
}

// What a change of component, levels or factor costs once before the next
// repaint: the bands' merged outlines of the first component at the
// default levels, on the shape deformed by one factor and then another (so
// that none is kept from the iteration before).
void mergeBands(benchmark::State& state, PathOf pathOf, Document& doc)
{
    if (doc.isEmpty() && !doc.open(pathOf())) {
        state.SkipWithError("the generated file was refused");
        return;
    }
    const MeshOutline& outline = doc.outline();
    const PlotOptions options;
    const ValueRange range = *outline.componentRows(doc.data(), 0).range;
    std::vector<double> levels;
    for (int i = 0; i < options.nLevels; ++i)
        levels.push_back((i + 1) * (range.max - range.min) / options.nLevels + range.min);
    double factor = 1.0;
    for (auto _ : state) {
        factor = factor == 1.0 ? 2.0 : 1.0;
        benchmark::DoNotOptimize(outline.bandOutlines(doc.data(), 0, levels.data(), options.nLevels, true, factor));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(doc.data().nElements()));
}

void mergeBandsLargeModel(benchmark::State& state)
{
    static Document doc;
    mergeBands(state, stripPath, doc);
}

void mergeBandsLargeModel2M(benchmark::State& state)
{
    static Document doc;
    mergeBands(state, squarePath, doc);
}

// The window's repaint after a resize: a contour pane (scroll bars and
// all) showing the strip, resized between 1200 x 800 and 1180 x 790 pixels
// and repainted at once, as a window being dragged larger and smaller is.
void resizeRepaintLargeModel(benchmark::State& state)
{
    static Document doc;
    if (doc.isEmpty() && !doc.open(stripPath())) {
        state.SkipWithError("the generated file was refused");
        return;
    }
    PlotOptions options;
    ContourPane pane(&doc, options);
    pane.resize(1200, 800);
    pane.show();
    pane.initialUpdate();
    QCoreApplication::processEvents();
    pane.viewport()->repaint();
    bool smaller = false;
    for (auto _ : state) {
        smaller = !smaller;
        pane.resize(smaller ? QSize(1180, 790) : QSize(1200, 800));
        QCoreApplication::sendPostedEvents();
        pane.viewport()->repaint();
        // Drawn by the repaint; drawn here if the platform left it undrawn.
        benchmark::DoNotOptimize(pane.picture().constBits());
    }
    state.counters["width"] = pane.viewport()->width();
}

double seconds(const timeval& t)
{
    return double(t.tv_sec) + 1e-6 * double(t.tv_usec);
}

// The whole program as a user runs it: `Vistram --export OUT.png FILE.con`
// (Qt start, read, draw, write the PNG). The time is the wall time of the
// process; the counters give its processor time (user and system) and peak
// memory, so that a busy machine shows as wall time above processor time.
void exportLargeModel2M(benchmark::State& state)
{
    const QString& path = squarePath();
    if (path.isEmpty()) {
        state.SkipWithError("the model file could not be written");
        return;
    }
    const QString picture = folder().filePath(QStringLiteral("square.png"));
    double cpu = 0.0;
    long peakKb = 0;
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        const auto start = std::chrono::steady_clock::now();
        QProcess vistram;
        vistram.start(QStringLiteral(VISTRAM_PROGRAM), {QStringLiteral("--export"), picture, path});
        if (!vistram.waitForFinished(-1) || vistram.exitStatus() != QProcess::NormalExit || vistram.exitCode() != 0) {
            state.SkipWithError("Vistram --export failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        getrusage(RUSAGE_CHILDREN, &after);
        cpu += seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
        peakKb = std::max(peakKb, after.ru_maxrss);
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["peak_MB"] = double(peakKb) / 1024.0;
}

double minimum(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

double maximum(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

} // namespace

BENCHMARK(openLargeModel)->Unit(benchmark::kMillisecond);
BENCHMARK(repaintLargeModel)
    ->ArgName("view")
    ->Arg(int(View::Whole))
    ->Arg(int(View::ZoomedIn))
    ->Arg(int(View::PanStrip))
    ->Unit(benchmark::kMillisecond);

BENCHMARK(resizeRepaintLargeModel)->Unit(benchmark::kMillisecond);
BENCHMARK(mergeBandsLargeModel)->Unit(benchmark::kMillisecond);

BENCHMARK(openLargeModel2M)->Unit(benchmark::kMillisecond);
BENCHMARK(openAndPaintLargeModel2M)->Unit(benchmark::kMillisecond);
BENCHMARK(repaintLargeModel2M)
    ->ArgName("view")
    ->Arg(int(View::Whole))
    ->Arg(int(View::ZoomedIn))
    ->Arg(int(View::PanStrip))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(mergeBandsLargeModel2M)->Unit(benchmark::kMillisecond);
BENCHMARK(exportLargeModel2M)
    ->UseManualTime()
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum)
    ->Unit(benchmark::kMillisecond);
