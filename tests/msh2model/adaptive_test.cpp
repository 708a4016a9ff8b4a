// Adaptive solution to a stated accuracy (msh2model --accuracy): the loop
// in process against uniform refinement on an L-shaped plate, whose
// re-entrant corner uniform meshes resolve slowly, and the program's files,
// limits and refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

#include "adaptive.h"
#include "console_program.h"
#include "conversion.h"
#include "conversioncase.h"

namespace {

using testsupport::readFile;

const std::string kData = DATA_DIR;
const std::string kLShape = kData + "/l_shape.geo";
const std::string kLShapeCase = kData + "/l_shape.case";

msh2model::Case caseOf(const std::string& path)
{
    msh2model::Case conversion;
    msh2model::readCaseText(conversion, readFile(path), path);
    return conversion;
}

// The sizes (square roots of the corner quadrilateral's area) of the
// elements of the results' mesh (corners first), with their centres.
struct ElementSize {
    double x, y, h;
};

std::vector<ElementSize> elementSizes(const results::Mesh& mesh)
{
    std::vector<ElementSize> sizes;
    for (std::size_t e = 0; e < mesh.elementCount(); ++e) {
        const int* nodes = mesh.nodesOf(e);
        double twice = 0.0, x = 0.0, y = 0.0;
        for (int k = 0; k < 4; ++k) {
            const int a = nodes[k], b = nodes[(k + 1) % 4];
            twice += mesh.x(a) * mesh.y(b) - mesh.x(b) * mesh.y(a);
            x += mesh.x(a) / 4;
            y += mesh.y(a) / 4;
        }
        sizes.push_back({x, y, std::sqrt(0.5 * std::abs(twice))});
    }
    return sizes;
}

// The smallest and largest size of the elements whose centre lies within
// `radius` of (x, y).
struct SizeRange {
    double smallest = 1e300, largest = 0.0;
};

SizeRange sizesNear(const std::vector<ElementSize>& sizes, double x, double y, double radius)
{
    SizeRange range;
    for (const auto& s : sizes)
        if (std::hypot(s.x - x, s.y - y) < radius) {
            range.smallest = std::min(range.smallest, s.h);
            range.largest = std::max(range.largest, s.h);
        }
    return range;
}

struct Reached {
    int equations = 0;
    double percent = 0.0;
};

// Uniform refinement: the meshes of `sizes` in turn (each as --size or, for
// a negative entry, as --refine of the geometry's own mesh), until the
// estimate is at most the target.
Reached uniformly(const std::string& geometry, const msh2model::Case& conversion, double targetPercent,
                  const std::vector<double>& sizes)
{
    for (double size : sizes) {
        msh2model::MeshingOptions meshing;
        if (size > 0)
            meshing.size = size;
        else
            meshing.refineLevel = static_cast<int>(-size);
        const auto model = msh2model::convert(msh2model::loadConfined(geometry, meshing, {}), conversion, geometry);
        const auto solved = msh2model::solveModel(modelfile::toText(model));
        if (solved.estimate.percent() <= targetPercent)
            return {solved.equations, solved.estimate.percent()};
    }
    ADD_FAILURE() << "uniform refinement did not reach " << targetPercent << " %";
    return {};
}

TEST(AdaptiveSolution, LShapeReachesTheTargetWithAThirdOfTheUniformEquations)
{
    const double target = 1.5;
    const auto conversion = caseOf(kLShapeCase);
    msh2model::AdaptiveLimits limits;
    limits.targetPercent = target;
    const auto adapted = msh2model::solveAdaptively(kLShape, conversion, {}, {}, limits, {});
    ASSERT_TRUE(adapted.shortfall.empty()) << adapted.shortfall;
    ASSERT_GE(adapted.steps.size(), 2u);
    EXPECT_LE(adapted.steps.back().percent, target);
    EXPECT_EQ(adapted.best.equations, adapted.steps.back().equations);
    // Each step lowers the estimate.
    for (std::size_t k = 1; k < adapted.steps.size(); ++k)
        EXPECT_LT(adapted.steps[k].percent, adapted.steps[k - 1].percent) << "step " << k + 1;

    const Reached uniform = uniformly(kLShape, conversion, target, {0.25, 0.125, 0.0625, 0.03125, 0.015625});
    EXPECT_LE(3 * adapted.best.equations, uniform.equations)
        << "adapted " << adapted.best.equations << " equations, uniform " << uniform.equations;

    // The adapted mesh is fine at the re-entrant corner (1, 1) and coarse
    // away from it, in the middle of the lower arm.
    const auto sizes = elementSizes(adapted.best.results.mesh);
    const double atCorner = sizesNear(sizes, 1.0, 1.0, 0.05).largest;
    const double away = sizesNear(sizes, 1.5, 0.5, 0.2).smallest;
    ASSERT_GT(atCorner, 0.0);
    EXPECT_GT(away, 4 * atCorner) << "at the corner " << atCorner << ", away " << away;
}

TEST(AdaptiveSolution, PlateWithAHoleReachesTheTargetWithAThirdOfTheUniformEquations)
{
    const std::string examples = EXAMPLES_DIR;
    const std::string geometry = examples + "/plate_hole.geo";
    const auto conversion = caseOf(examples + "/plate_hole.case");
    const double target = 0.15;
    msh2model::AdaptiveLimits limits;
    limits.targetPercent = target;
    const auto adapted = msh2model::solveAdaptively(geometry, conversion, {}, {}, limits, {});
    ASSERT_TRUE(adapted.shortfall.empty()) << adapted.shortfall;

    // The example grades its mesh towards the hole by hand; uniform meshes
    // of the same plate take its far size there too.
    std::string folder = (std::filesystem::temp_directory_path() / "plate_uniform_XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    std::string text = readFile(geometry);
    const std::string graded = "hHole = 0.3;";
    ASSERT_NE(text.find(graded), std::string::npos);
    text.replace(text.find(graded), graded.size(), "hHole = 4;");
    const std::string uniformGeometry = folder + "/plate_uniform.geo";
    testsupport::writeFile(uniformGeometry, text);
    const Reached uniform = uniformly(uniformGeometry, conversion, target, {1, 0.5, 0.25, 0.125});
    std::filesystem::remove_all(folder);
    EXPECT_LE(3 * adapted.best.equations, uniform.equations)
        << "adapted " << adapted.best.equations << " equations, uniform " << uniform.equations;

    // Small elements at the top of the hole, where SIGXX peaks, large ones
    // at the far corner.
    const auto sizes = elementSizes(adapted.best.results.mesh);
    EXPECT_GT(sizesNear(sizes, 18.0, 18.0, 3.0).smallest, 5 * sizesNear(sizes, 0.0, 1.0, 0.3).largest);
}

class AdaptiveProgram : public testsupport::ConsoleProgramTest {
protected:
    AdaptiveProgram() : ConsoleProgramTest(MSH2MODEL_PATH) {}

    testsupport::ProgramRun adapt(std::vector<std::string> options)
    {
        std::vector<std::string> arguments = {"--case", kLShapeCase};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(kLShape);
        arguments.push_back("model.inp");
        return run("", arguments);
    }

    // varnoki on the written model gives the files the adaptive run wrote.
    void expectVarnokisFiles(bool vtu)
    {
        std::filesystem::create_directory(path("varnoki"));
        const std::string command = "cd '" + path("varnoki").string() + "' && '" + VARNOKI_PATH + "' " +
                                    (vtu ? "--vtu " : "") + "../model.inp > console.txt 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::vector<std::string> files = {"finite.out", "finite.con"};
        if (vtu)
            files.push_back("finite.vtu");
        for (const auto& file : files) {
            const std::string written = readFile(path(file));
            EXPECT_FALSE(written.empty()) << file;
            EXPECT_TRUE(written == readFile(path("varnoki/" + file))) << file << " differs from varnoki's";
        }
    }
};

TEST_F(AdaptiveProgram, WritesTheFinalModelAndVarnokisFilesWithALineAStep)
{
    const auto run = adapt({"--accuracy", "1%", "--vtu"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // "step 1: 62 elements, 404 equations, estimated error 4.1 %, 0.05 s"
    std::size_t lines = 0, at = 0;
    for (std::size_t end; (end = run.console.find('\n', at)) != std::string::npos; at = end + 1, ++lines) {
        const std::string line = run.console.substr(at, end - at);
        EXPECT_EQ(line.rfind("step " + std::to_string(lines + 1) + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(" elements, "), std::string::npos) << line;
        EXPECT_NE(line.find(" equations, estimated error "), std::string::npos) << line;
        EXPECT_EQ(line.substr(line.size() - 2), " s") << line;
    }
    EXPECT_GE(lines, 2u) << run.console;
    expectVarnokisFiles(true);
}

TEST_F(AdaptiveProgram, LimitsReachedWriteTheBestResultAndEndWithStatusOne)
{
    struct Limit {
        std::vector<std::string> options;
        std::string message;
    };
    const std::vector<Limit> limits = {
        {{"--accuracy", "0.01%", "--max-steps", "2"},
         "is above the target 0.01 % after 2 steps (the limit)"},
        {{"--accuracy", "0.01%", "--max-equations", "1000"}, "equations, more than the limit 1000"},
    };
    for (const auto& limit : limits) {
        const auto run = adapt(limit.options);
        EXPECT_EQ(run.status, 1) << limit.message;
        EXPECT_EQ(run.errors.rfind("msh2model: the estimated error ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find(limit.message), std::string::npos) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        expectVarnokisFiles(false);
        std::filesystem::remove_all(path("varnoki"));
    }
}

TEST_F(AdaptiveProgram, AMeshGmshCannotMakeEndsWithTheBestResult)
{
    // Each step makes the elements up to four times smaller; Gmsh is given
    // one second of processor time, which the third or fourth mesh needs
    // more than.
    const auto run =
        adapt({"--accuracy", "0.0001%", "--max-steps", "8", "--max-equations", "100000000", "--time-limit", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors.rfind("msh2model: Gmsh cannot mesh ", 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find("is written"), std::string::npos) << run.errors;
    expectVarnokisFiles(false);
}

TEST_F(AdaptiveProgram, RefusesMeshInputsAndBadLimits)
{
    struct Refusal {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    const std::string mesh = kData + "/quarter_ring_41_ascii.msh";
    const std::vector<Refusal> refusals = {
        {{"--accuracy", "1%", "-m", "inner ring:2.1e5,0.3", mesh, "model.inp"},
         1,
         "is a mesh: --accuracy meshes a geometry"},
        {{"--accuracy", "0%", kLShape, "model.inp"}, 2, "--accuracy 0%: the target must be a percentage"},
        {{"--accuracy", "one", kLShape, "model.inp"}, 2, "--accuracy one: the target must be a percentage"},
        {{"--accuracy", "100", kLShape, "model.inp"}, 2, "--accuracy 100: the target must be a percentage"},
        {{"--accuracy", "1", "--max-steps", "0", kLShape, "model.inp"}, 2, "--max-steps 0: the limit must be"},
        {{"--max-steps", "3", kLShape, "model.inp"}, 2, "--max-steps is an option of --accuracy"},
        {{"--vtu", kLShape, "model.inp"}, 2, "--vtu is an option of --accuracy"},
    };
    for (const auto& refusal : refusals) {
        const auto run = this->run("", refusal.arguments);
        EXPECT_EQ(run.status, refusal.status) << refusal.message;
        EXPECT_NE(run.errors.find(refusal.message), std::string::npos) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(path("model.inp"))) << refusal.message;
        EXPECT_FALSE(std::filesystem::exists(path("finite.out"))) << refusal.message;
    }
}

} // namespace
