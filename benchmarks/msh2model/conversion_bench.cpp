// Converting a mesh into a model: a block of n x n eight-node elements
// (Gmsh's node order, nodes numbered in no useful order) with a material,
// two restrained sides and a pressure on a third. 183 x 183 elements have
// 101,200 nodes, 201,666 equations.

#include <benchmark/benchmark.h>

#include <map>

#include "conversion.h"

namespace {

// Lays an n × n block of unit elements on a (2n + 1)² lattice of half-unit points; a point with
// both indices odd is an element centre and gets no node, so n = 20 gives 41² − 20² = 1281 nodes.
msh2model::PlaneMesh block(int n)
{
    msh2model::PlaneMesh mesh;
    const int points = 2 * n + 1;
    std::vector<int> index(static_cast<std::size_t>(points) * points, -1);
    for (int i = 0; i < points; ++i)
        for (int j = 0; j < points; ++j)
            if (i % 2 == 0 || j % 2 == 0) {
                index[static_cast<std::size_t>(i) * points + j] = static_cast<int>(mesh.nodes.size());
                mesh.nodes.push_back({0.5 * i, 0.5 * j, 0.0});
            }
    // Scatter the numbers as a mesh file's may be.
    const int count = static_cast<int>(mesh.nodes.size());
    std::vector<std::array<double, 3>> scattered(mesh.nodes.size());
    // Node k moves to slot (7919k + 13) mod count, with the product formed in 64 bits; slots stay
    // distinct only while count and 7919 share no factor. For n = 1 (8 nodes), node 0 goes to 5
    // and node 1 to 4.
    auto to = [count](int k) { return static_cast<int>((7919LL * k + 13) % count); };
    for (int k = 0; k < count; ++k)
        scattered[static_cast<std::size_t>(to(k))] = mesh.nodes[static_cast<std::size_t>(k)];
    mesh.nodes = scattered;
    // Looks up a lattice point's node number after the scattering, so elements and edges use the
    // mesh's new numbering.
    auto id = [&](int i, int j) { return to(index[static_cast<std::size_t>(i) * points + j]); };
    // Each element lists its corners counter-clockwise from (i, j), then the mid-side nodes, each
    // lying between corners k and k + 1.
    for (int i = 0; i + 2 < points; i += 2)
        for (int j = 0; j + 2 < points; j += 2)
            mesh.quads.push_back({{id(i, j), id(i + 2, j), id(i + 2, j + 2), id(i, j + 2), id(i + 1, j),
                                   id(i + 2, j + 1), id(i + 1, j + 2), id(i, j + 1)},
                                  1});
    // Three-node edges, ends first and then middle: tag 1 along i = 0, tag 2 along j = 0 and tag 3
    // along i = points − 1.
    for (int e = 0; e + 2 < points; e += 2) {
        mesh.edges.push_back({{id(0, e), id(0, e + 2), id(0, e + 1)}, 1});
        mesh.edges.push_back({{id(e, 0), id(e + 2, 0), id(e + 1, 0)}, 2});
        mesh.edges.push_back({{id(points - 1, e), id(points - 1, e + 2), id(points - 1, e + 1)}, 3});
    }
    mesh.groups = {{2, 1, "body", {1}}, {1, 2, "left", {1}}, {1, 3, "bottom", {2}}, {1, 4, "right", {3}}};
    return mesh;
}

void BM_ConvertBlock(benchmark::State& state)
{
    const msh2model::PlaneMesh mesh = block(static_cast<int>(state.range(0)));
    msh2model::Case what;
    addOption(what, "material", "body:2.1e5,0.3");
    addOption(what, "displacement", "left:UX=0");
    addOption(what, "displacement", "bottom:UY=0");
    addOption(what, "pressure", "right:-1");
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The mesh is built before the loop, so each iteration times only the conversion and
        // writing the model text.
        const std::string text = modelfile::toText(msh2model::convert(mesh, what, "block.msh"));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["nodes"] = static_cast<double>(mesh.nodes.size());
    state.counters["model_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ConvertBlock)->Arg(20)->Arg(60)->Arg(183)->Unit(benchmark::kMillisecond);

} // namespace
