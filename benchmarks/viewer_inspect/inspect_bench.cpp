// The value under the cursor on a large model: the element locator's build
// and 1,000 random cursor positions per iteration (find the element, invert
// its map, interpolate, format the status-bar text), plus the other whole-
// model passes of the inspection tools.
//
// The model is built in memory: a 364 x 91 strip of 8-node elements (33,124
// elements, 100,283 nodes, 200,566 equations), its sides slightly curved,
// with a bending displacement and five components per element-node row.

#include "DerivedComponents.h"
#include "ElementLocator.h"
#include "Extremes.h"
#include "LabelDeclutter.h"
#include "MeshDensity.h"
#include "ProbeText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace inspect;

namespace {

constexpr int kColumns = 364, kRows = 91;
constexpr double kLength = 36.4, kHeight = 9.1;
const std::vector<std::string> kNames = {"SIGXX", "SIGYY", "SIGZZ", "SIGXY", "SIG1"};

struct Model {
    Mesh mesh;
    std::vector<double> values; // rows of five components side by side

    Field component(std::size_t k) const { return Field{values.data() + k, kNames.size()}; }
};

const Model& model()
{
    static const Model built = [] {
        Model m;
        const int nx = 2 * kColumns + 1, ny = 2 * kRows + 1;
        std::vector<std::int32_t> id(std::size_t(nx) * std::size_t(ny), -1);
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                if (i % 2 == 1 && j % 2 == 1)
                    continue; // no node at the centre of an element
                const double x = kLength * i / (nx - 1), y0 = kHeight * j / (ny - 1);
                const double y = y0 + 0.03 * std::sin(x) * std::sin(3.0 * y0); // curved sides
                // Bending of a cantilever clamped at x = 0.
                const double ux = -1e-4 * (y - kHeight / 2) * x, uy = 5e-5 * x * x;
                id[std::size_t(j) * std::size_t(nx) + std::size_t(i)] = m.mesh.addNode(x, y, ux, uy);
            }
        }
        auto at = [&](int i, int j) { return id[std::size_t(j) * std::size_t(nx) + std::size_t(i)]; };
        for (int ey = 0; ey < kRows; ++ey) {
            for (int ex = 0; ex < kColumns; ++ex) {
                const int i = 2 * ex, j = 2 * ey;
                const std::int32_t nodes[8] = {at(i, j),     at(i + 2, j),     at(i + 2, j + 2), at(i, j + 2),
                                               at(i + 1, j), at(i + 2, j + 1), at(i + 1, j + 2), at(i, j + 1)};
                m.mesh.addElement(8, nodes);
            }
        }
        m.values.reserve(m.mesh.rowCount() * kNames.size());
        for (std::size_t e = 0; e < m.mesh.elementCount(); ++e) {
            for (int n = 0; n < 8; ++n) {
                const std::size_t node = std::size_t(m.mesh.elementNodes(e)[n]);
                const double x = m.mesh.x(node), y = m.mesh.y(node) - kHeight / 2;
                const double sx = -1e6 * (kLength - x) * y, sy = 1e3 * y, txy = 5e5 * (y * y - 20.0);
                m.values.insert(m.values.end(), {sx, sy, 0.0, txy, 0.5 * (sx + sy) + std::hypot(0.5 * (sx - sy), txy)});
            }
        }
        return m;
    }();
    return built;
}

// 1,000 cursor positions over the drawn model's box, some of them off the
// model where the deformed shape has left its box.
std::vector<Point> cursorPositions(const Box& box)
{
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> x(box.xmin, box.xmax), y(box.ymin, box.ymax);
    std::vector<Point> points(1000);
    for (Point& p : points)
        p = Point{x(random), y(random)};
    return points;
}

// Copying a document's mesh into an inspection mesh, node by node and
// element by element, as an adapter does once per document.
void meshCopy(benchmark::State& state)
{
    const Mesh& source = model().mesh;
    for (auto _ : state) {
        Mesh copy;
        copy.reserve(source.nodeCount(), source.elementCount());
        for (std::size_t i = 0; i < source.nodeCount(); ++i)
            copy.addNode(source.x(i), source.y(i), source.ux(i), source.uy(i));
        for (std::size_t e = 0; e < source.elementCount(); ++e)
            copy.addElement(source.elementNodeCount(e), source.elementNodes(e));
        benchmark::DoNotOptimize(copy.rowCount());
    }
}
BENCHMARK(meshCopy)->Unit(benchmark::kMillisecond);

void locatorBuild(benchmark::State& state)
{
    const Model& m = model();
    const double factor = double(state.range(0));
    for (auto _ : state) {
        ElementLocator locator(m.mesh, factor);
        benchmark::DoNotOptimize(locator.modelBox());
    }
    state.counters["elements"] = double(m.mesh.elementCount());
}
BENCHMARK(locatorBuild)->ArgName("factor")->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

// What the status bar does per mouse move: find, interpolate, format.
void statusBarValue(benchmark::State& state)
{
    const Model& m = model();
    const ElementLocator locator(m.mesh, double(state.range(0)));
    const std::vector<Point> cursor = cursorPositions(locator.modelBox());
    const Field sigxx = m.component(0);
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (Point p : cursor) {
            const Hit hit = locator.find(p);
            std::string text;
            if (hit.found()) {
                text = probeLine("SIGXX", locator.interpolate(hit, sigxx), p, hit.element);
                ++found;
            }
            benchmark::DoNotOptimize(text);
        }
    }
    state.counters["found"] = double(found);
    state.counters["per_query"] =
        benchmark::Counter(double(state.iterations()) * double(cursor.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(statusBarValue)->ArgName("factor")->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

// A pinned probe's label: every component at the point.
void probeLabelAllComponents(benchmark::State& state)
{
    const Model& m = model();
    const ElementLocator locator(m.mesh, 0.0);
    const std::vector<Point> cursor = cursorPositions(locator.modelBox());
    std::vector<double> values(kNames.size());
    for (auto _ : state) {
        for (Point p : cursor) {
            const Hit hit = locator.find(p);
            if (!hit.found())
                continue;
            for (std::size_t k = 0; k < kNames.size(); ++k)
                values[k] = locator.interpolate(hit, m.component(k));
            benchmark::DoNotOptimize(probeLabel(kNames, values));
        }
    }
    state.counters["per_query"] =
        benchmark::Counter(double(state.iterations()) * double(cursor.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(probeLabelAllComponents)->Unit(benchmark::kMillisecond);

// Whole-model passes done once per document or per component.
void vonMisesComponent(benchmark::State& state)
{
    const Model& m = model();
    std::vector<Field> fields;
    for (std::size_t k = 0; k < kNames.size(); ++k)
        fields.push_back(m.component(k));
    std::vector<double> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(computeDerivedComponent("SIGVM", m.mesh, kNames, fields, out));
}
BENCHMARK(vonMisesComponent)->Unit(benchmark::kMillisecond);

void extremesOfComponent(benchmark::State& state)
{
    const Model& m = model();
    for (auto _ : state)
        benchmark::DoNotOptimize(findExtremes(m.mesh, m.component(0)));
}
BENCHMARK(extremesOfComponent)->Unit(benchmark::kMillisecond);

void boundaryOfModel(benchmark::State& state)
{
    const Model& m = model();
    for (auto _ : state)
        benchmark::DoNotOptimize(boundaryEdges(m.mesh));
}
BENCHMARK(boundaryOfModel)->Unit(benchmark::kMillisecond);

// Whether the outlines are readable at the zoom of a 960-pixel-wide pane
// showing the whole strip (2.6 pixels per element: hidden) and ten times
// closer.
void readableOutlines(benchmark::State& state)
{
    const Model& m = model();
    const ElementLocator locator(m.mesh, 0.0);
    const double pixelsPerUnit = 960.0 / kLength * double(state.range(0));
    double typical = 0.0;
    for (auto _ : state) {
        const MeshVisibility visibility = readableMesh(locator.elementBoxes(), pixelsPerUnit, pixelsPerUnit);
        typical = visibility.typicalPixels;
        benchmark::DoNotOptimize(typical);
    }
    state.counters["pixels"] = typical;
}
BENCHMARK(readableOutlines)->ArgName("zoom")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The node numbers of every element (264,992 labels, as the mesh draws them:
// once per element-node row) on a 960-pixel-wide pane.
void declutterNodeNumbers(benchmark::State& state)
{
    const Model& m = model();
    const double scale = 960.0 / kLength;
    std::vector<LabelRect> rects;
    rects.reserve(m.mesh.rowCount());
    for (std::size_t e = 0; e < m.mesh.elementCount(); ++e) {
        for (int n = 0; n < 8; ++n) {
            const std::size_t node = std::size_t(m.mesh.elementNodes(e)[n]);
            const double cx = m.mesh.x(node) * scale, cy = m.mesh.y(node) * scale;
            const double halfWidth = 3.5 * double(std::to_string(node + 1).size());
            rects.push_back(LabelRect{cx - halfWidth, cy - 6.0, cx + halfWidth, cy + 6.0});
        }
    }
    std::size_t kept = 0;
    for (auto _ : state) {
        const std::vector<char> flags = declutterLabels(rects);
        kept = std::size_t(std::count(flags.begin(), flags.end(), 1));
    }
    state.counters["labels"] = double(rects.size());
    state.counters["kept"] = double(kept);
}
BENCHMARK(declutterNodeNumbers)->Unit(benchmark::kMillisecond);

} // namespace
