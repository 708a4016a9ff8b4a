/*
 * Reads the fuzz bytes as a case file and, when that succeeds, checks that every value the reader
 * kept is one the model file can take. It then converts a fixed two-element mesh with the case. A
 * CaseFileError or a ConversionError ends the input quietly. A value out of range or an empty
 * model text aborts, which the fuzzer records as a crash.
 */
#include "case_file_input.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "conversion.h"
#include "conversioncase.h"

namespace fuzzinput {

namespace {

// Two eight-node elements side by side over [0, 2] x [0, 1], with the groups
// "body" (surface), "left", "bottom", "right" (curves) and "corner" (point).
msh2model::PlaneMesh twoElements()
{
    msh2model::PlaneMesh mesh;
    // Grid points (i, j), i = 0..4, j = 0..2, without the element centres.
    auto id = [](int i, int j) { return i * 3 + j; };
    // Node (i, j) lies at (0.5 i, 0.5 j) and is pushed with i outer and j inner, so id(i, j) = 3 i
    // + j matches the push order; for example, (2, 1) is node 7.
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 2; ++j)
            mesh.nodes.push_back({0.5 * i, 0.5 * j, 0.0});
    // Element i = 0 spans x in [0, 1] and i = 2 spans [1, 2]. Corners go anticlockwise from the
    // lower left, then the mid-side nodes from the bottom edge round, each element with second
    // field 1.
    for (int i : {0, 2})
        mesh.quads.push_back({{id(i, 0), id(i + 2, 0), id(i + 2, 2), id(i, 2), id(i + 1, 0), id(i + 2, 1),
                               id(i + 1, 2), id(i, 1)},
                              1});
    // Each edge lists its two ends and then its middle node. The left side carries tag 1, the two
    // bottom halves tag 2 and the right side tag 3, matching the entity lists of "left", "bottom"
    // and "right".
    mesh.edges.push_back({{id(0, 0), id(0, 2), id(0, 1)}, 1});
    mesh.edges.push_back({{id(0, 0), id(2, 0), id(1, 0)}, 2});
    mesh.edges.push_back({{id(2, 0), id(4, 0), id(3, 0)}, 2});
    mesh.edges.push_back({{id(4, 2), id(4, 0), id(4, 1)}, 3});
    // Node 14 is (2, 1), the top right corner, the only entity of "corner".
    mesh.points.push_back({id(4, 2), 1});
    // Each group gives its dimension (2 surface, 1 curve, 0 point), a number, its name and the
    // entity tags it takes.
    mesh.groups = {{2, 1, "body", {1}}, {1, 2, "left", {1}}, {1, 3, "bottom", {2}}, {1, 4, "right", {3}},
                   {0, 5, "corner", {1}}};
    return mesh;
}

} // namespace

void runCaseFile(const std::uint8_t* data, std::size_t size)
{
    // The mesh is built on the first input and reused, so every input converts the same geometry.
    static const msh2model::PlaneMesh mesh = twoElements();
    const std::string text(reinterpret_cast<const char*>(data), size);
    msh2model::Case conversion;
    try {
        msh2model::readCaseText(conversion, text, "fuzz.case");
    } catch (const msh2model::CaseFileError&) {
        // A reading fault is an ordinary outcome for a fuzz input, not a finding.
        return;
    }
    // What reads must be sound: finite numbers, named groups, materials
    // that describe an elastic solid, a refinement level in its range.
    for (const auto& m : conversion.materials)
        if (m.group.empty() || !(m.E > 0.0) || !std::isfinite(m.E) || !(m.nu > -1.0 && m.nu < 1.0))
            std::abort();
    // A pressure needs a group and a finite value; any sign passes.
    for (const auto& p : conversion.pressures)
        if (p.group.empty() || !std::isfinite(p.pressure))
            std::abort();
    // The analysis: values the model file's analysis data accepts.
    const bool restrained = conversion.kind && *conversion.kind != modelfile::AnalysisKind::PlaneStress;
    const bool axisymmetric = conversion.kind == modelfile::AnalysisKind::Axisymmetric;
    // Under any kind but plane stress, nu must stay below 0.5, not just below 1.
    for (const auto& m : conversion.materials)
        if (restrained && !(m.nu < 0.5))
            std::abort();
    // An axisymmetric case may carry no thickness at all, whatever its value.
    for (const auto& t : conversion.thicknesses)
        if (t.group.empty() || !(t.value > 0.0) || !std::isfinite(t.value) || axisymmetric)
            std::abort();
    // A density of zero passes; only negative and non-finite values abort.
    for (const auto& d : conversion.densities)
        if (d.group.empty() || !(d.value >= 0.0) || !std::isfinite(d.value))
            std::abort();
    for (const auto& e : conversion.expansions)
        if (e.group.empty() || !std::isfinite(e.value))
            std::abort();
    for (const auto& t : conversion.tractions)
        for (const auto& c : t.components)
            if (t.group.empty() || !std::isfinite(c.a) || !std::isfinite(c.b) || !std::isfinite(c.c))
                std::abort();
    // Under axisymmetry, the acceleration's first component must be exactly zero, and a rotation
    // must be centred on the origin.
    if ((conversion.temperature && (!std::isfinite(conversion.temperature->a) ||
                                    !std::isfinite(conversion.temperature->b) ||
                                    !std::isfinite(conversion.temperature->c))) ||
        (conversion.acceleration &&
         (!std::isfinite((*conversion.acceleration)[0]) || !std::isfinite((*conversion.acceleration)[1]) ||
          (axisymmetric && (*conversion.acceleration)[0] != 0.0))) ||
        (conversion.rotation &&
         (!std::isfinite(conversion.rotation->omega) || !std::isfinite(conversion.rotation->x0) ||
          !std::isfinite(conversion.rotation->y0) ||
          (axisymmetric && (conversion.rotation->x0 != 0.0 || conversion.rotation->y0 != 0.0)))))
        std::abort();
    // The refinement level must lie in 0 … kMaxRefineLevel, and the mesh size must be finite and
    // not negative; zero passes.
    if (conversion.refineLevel < 0 || conversion.refineLevel > msh2model::kMaxRefineLevel ||
        conversion.meshSize < 0.0 || !std::isfinite(conversion.meshSize))
        std::abort();
    try {
        // The converter may still refuse the case for this mesh, for instance over an unknown
        // group; a model that converts must give non-empty text.
        const std::string model = modelfile::toText(msh2model::convert(mesh, conversion, "fuzz.msh"));
        if (model.empty())
            std::abort();
    } catch (const msh2model::ConversionError&) {
    }
}

} // namespace fuzzinput
