// The VTU reader and the plot along a line on the 200,000-equation strip
// (see large_model_bench.cpp): opening the strip as the VTU file the
// viewer's export (and varnoki) writes, beside openLargeModel for its
// contour file; sampling 1,000 points along the strip's length in the
// elements; and the line plot dock charting them.

#include "CantileverModel.h"
#include "DerivedData.h"
#include "Document.h"
#include "LinePlotDock.h"
#include "LineProfile.h"
#include "VtuExport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const CantileverModel kStrip{364, 91, 0.1};

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The strip's contour file, and its VTU file written from the data read.
const QString& stripCon()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("strip.con"));
        return writeCantileverContourFile(kStrip, p) ? p : QString();
    }();
    return path;
}

const QString& stripVtu()
{
    static const QString path = [] {
        Document doc;
        const QString p = folder().filePath(QStringLiteral("strip.vtu"));
        QString error;
        if (stripCon().isEmpty() || !doc.open(stripCon())
            || !writeVtuFile(withComponents(doc.data(), doc.fileComponentCount()), p, error))
            return QString();
        return p;
    }();
    return path;
}

void openFile(benchmark::State& state, const QString& path)
{
    if (path.isEmpty()) {
        state.SkipWithError("the model file could not be written");
        return;
    }
    for (auto _ : state) {
        Document doc;
        if (!doc.open(path)) {
            state.SkipWithError("the file was refused");
            return;
        }
        benchmark::DoNotOptimize(doc.data().nElements());
    }
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
}

void openStripCon(benchmark::State& state)
{
    openFile(state, stripCon());
}

void openStripVtu(benchmark::State& state)
{
    openFile(state, stripVtu());
}

// The document with its undeformed locator made (as the status bar's
// read-out makes it at the first mouse move over the model).
Document& stripDocument()
{
    static Document doc;
    if (doc.isEmpty() && doc.open(stripCon()))
        doc.locator(0.0);
    return doc;
}

// The line along the strip's length at 0.4 of its depth (the cantilever
// spans x 0 to 36.4, y 0 to 9.1), a little beyond both ends.
const QLineF kLine(-0.5, 3.64, 36.9, 3.64);

void lineSamples(benchmark::State& state)
{
    Document& doc = stripDocument();
    if (doc.isEmpty()) {
        state.SkipWithError("the strip was refused");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(sampleLine(doc.data(), doc.outline(), kLine.p1(), kLine.p2(), 1000, {0}));
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The dock's whole work for a new line: sampling and the chart's series
// and axes, then the chart drawn into the dock's widget.
void lineDock(benchmark::State& state)
{
    Document& doc = stripDocument();
    if (doc.isEmpty()) {
        state.SkipWithError("the strip was refused");
        return;
    }
    LinePlotDock dock;
    dock.setSamples(1000);
    dock.resize(480, 640);
    dock.show();
    QCoreApplication::processEvents();
    bool shifted = false;
    for (auto _ : state) {
        shifted = !shifted; // another line each time, as a drag gives
        dock.showLine(&doc, kLine.translated(0.0, shifted ? 0.01 : 0.0), 0);
        benchmark::DoNotOptimize(dock.grab().size());
    }
}

} // namespace

BENCHMARK(openStripCon)->Unit(benchmark::kMillisecond);
BENCHMARK(openStripVtu)->Unit(benchmark::kMillisecond);
BENCHMARK(lineSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(lineDock)->Unit(benchmark::kMillisecond);
