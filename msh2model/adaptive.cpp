/*
 * Adaptive meshing loop. solveModel runs the finite-element solver on model text and gathers its
 * results, report, error estimate and sizes. nextSizes turns the per-element error estimate into
 * sizes at each element's corners. solveAdaptively repeats mesh, convert, solve and resize until
 * the estimated percent error reaches the target or a step, equation or meshing limit stops it; it
 * always keeps the step with the lowest error as the result. stepLine formats one step's record.
 */
#include "adaptive.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "conversion.h"
#include "fatal.h"
#include "feEcho.h"
#include "feModel.h"
#include "feResults.h"
#include "feSystem.h"

namespace msh2model {

namespace {

// The target aimed at in the sizes: below the stated one, so that a mesh
// made to it does not end just above.
constexpr double kTargetMargin = 0.8;
// The element's rate in the energy norm, and the bounds of one step's change.
constexpr double kRate = 2.0;
// Within one step, an element's size can shrink to at most a quarter of its current value and grow
// to at most twice it.
constexpr double kLeastFactor = 0.25;
constexpr double kLargestFactor = 2.0;

// Area of the element's eight-node outline (the shoelace formula over the
// corners and mid-side nodes, a polygon that follows curved sides).
double outlineArea(const modelfile::Model& model, const std::array<int, 8>& element)
{
    // Twice the signed area is summed over the eight nodes in element order; abs makes the result
    // independent of orientation. For example, a unit square with its mid-side nodes at the
    // midpoints gives twice = 2 and an area of 1.
    double twice = 0.0;
    for (int k = 0; k < 8; ++k) {
        const auto& a = model.nodes[element[k] - 1];
        const auto& b = model.nodes[element[(k + 1) % 8] - 1];
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return 0.5 * std::abs(twice);
}

// The equations of a converted model: two DOFs a node less the prescribed
// ones, which the conversion lists once per node and direction.
long equationCount(const modelfile::Model& model)
{
    // Example: 100 nodes with 12 prescribed values give 188 equations.
    return 2 * static_cast<long>(model.nodes.size()) - static_cast<long>(model.essentials.size());
}

} // namespace

SolvedModel solveModel(const std::string& modelText)
{
    // The solver ends a run on a fault of the model; here it becomes the
    // conversion's error with the same message.
    fatal::ScopedThrowingHandler throwing;
    SolvedModel solved;
    solved.modelText = modelText;
    try {
        feModel model;
        std::istringstream input(modelText);
        std::ostringstream readerConsole;
        model.read(input, readerConsole);
        feSystem system;
        std::ostringstream report;
        {
            feEcho echo(model, report);
            system.assemble(model, echo);
            system.solve(model, echo);
        }
        solved.results = recoverResults(model);
        printResults(report, solved.results);
        solved.report = report.str();
        // The element errors and the reactions are stored in the results after printResults has
        // already written the report.
        solved.estimate = estimateError(model);
        solved.results.elementError = solved.estimate.element;
        solved.results.reactionX = system.getReactions().reactionX();
        solved.results.reactionY = system.getReactions().reactionY();
        solved.elements = model.getNumElements();
        solved.equations = system.getEquations();
    } catch (const fatal::Error& error) {
        std::string message = error.message;
        // Trailing newlines and spaces are stripped so the message fits inside the one-line error
        // text.
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        throw ConversionError("The model cannot be solved: " + message);
    }
    return solved;
}

std::vector<double> nextSizes(const modelfile::Model& model, const feErrorEstimate& estimate,
                              double targetFraction, double& largest)
{
    const std::size_t count = model.elements.size();
    // Example: a solution norm of 3 and an error norm of 4 give a total of 5; with a target of
    // 0.05 and 100 elements, elementTarget = 0.8 · 0.05 · 5 / 10 = 0.02. max(count, 1) keeps the
    // divisor nonzero for an empty model.
    const double total = std::sqrt(estimate.solutionNorm * estimate.solutionNorm +
                                   estimate.errorNorm * estimate.errorNorm);
    const double elementTarget =
        kTargetMargin * targetFraction * total / std::sqrt(static_cast<double>(std::max<std::size_t>(count, 1)));
    // The geometric mean at each corner: the mean of the sizes' logarithms.
    std::vector<double> logSum(model.nodes.size(), 0.0);
    std::vector<int> around(model.nodes.size(), 0);
    for (std::size_t e = 0; e < count; ++e) {
        const auto& element = model.elements[e];
        const double h = std::sqrt(outlineArea(model, element));
        const double eta = e < estimate.element.size() ? estimate.element[e] : 0.0;
        // The factor is (elementTarget / eta)^(1/2). An eta four times the target gives 0.5, and
        // an eta 100 times the target gives 0.1, which is then clamped up to 0.25. An element
        // without an estimate, or with zero error, gets the largest factor.
        double factor = eta > 0.0 ? std::pow(elementTarget / eta, 1.0 / kRate) : kLargestFactor;
        factor = std::clamp(factor, kLeastFactor, kLargestFactor);
        // Only the corners, at the even positions, collect sizes; each corner ends with the
        // geometric mean of factor·h over the elements that share it.
        for (int k = 0; k < 8; k += 2) {
            logSum[element[k] - 1] += std::log(factor * h);
            ++around[element[k] - 1];
        }
    }
    // Each element adds 16 values: its four corner x, its four corner y, four zeros and its four
    // corner sizes.
    std::vector<double> quads;
    quads.reserve(16 * count);
    largest = 0.0;
    for (const auto& element : model.elements) {
        for (int axis = 0; axis < 2; ++axis)
            for (int k = 0; k < 8; k += 2)
                quads.push_back(model.nodes[element[k] - 1][axis]);
        for (int k = 0; k < 8; k += 2)
            quads.push_back(0.0);
        for (int k = 0; k < 8; k += 2) {
            // around is at least 1 here, because the first loop visited these same corners; the
            // largest corner size is returned through the reference.
            const double size = std::exp(logSum[element[k] - 1] / around[element[k] - 1]);
            quads.push_back(size);
            largest = std::max(largest, size);
        }
    }
    return quads;
}

AdaptiveOutcome solveAdaptively(const std::string& input, const Case& conversion, const MeshingOptions& first,
                                const Confinement& confinement, const AdaptiveLimits& limits,
                                const std::function<void(const AdaptiveStep&)>& onStep)
{
    using Clock = std::chrono::steady_clock;
    AdaptiveOutcome outcome;
    MeshingOptions meshing = first;
    modelfile::Model lastModel;
    feErrorEstimate lastEstimate;
    // target is a fraction for nextSizes, while limits.targetPercent stays in percent for the
    // comparisons.
    const double target = limits.targetPercent / 100.0;
    const auto bestPercent = [&outcome] { return percentText(outcome.best.estimate.percent()); };
    for (int step = 1;; ++step) {
        const auto start = Clock::now();
        if (step > 1) {
            // From step 2 on, the sizes come from the previous step's model and estimate, which
            // need not be the best step's.
            meshing.sizeQuads = nextSizes(lastModel, lastEstimate, target, meshing.sizeFieldMax);
            meshing.refineLevel = 0;
        }
        modelfile::Model model;
        SolvedModel solved;
        try {
            PlaneMesh mesh;
            try {
                mesh = loadConfined(input, meshing, confinement);
            } catch (const ConversionError& error) {
                // A failure at step 1 propagates to the caller, because no result exists yet to
                // fall back on.
                if (step == 1)
                    throw;
                outcome.shortfall = "Gmsh cannot mesh " + input + " at the sizes of step " + std::to_string(step) +
                                    " (" + error.what() + "); the best result, " +
                                    bestPercent() + ", is written";
                return outcome;
            }
            model = convert(mesh, conversion, input);
            // The equation limit is checked before solving and only from step 2 on, so the first
            // mesh is always solved.
            if (step > 1 && equationCount(model) > limits.maxEquations) {
                outcome.shortfall = "the estimated error " + bestPercent() +
                                    " is above the target " + percentText(limits.targetPercent) + ": step " +
                                    std::to_string(step) + " would take " + std::to_string(equationCount(model)) +
                                    " equations, more than the limit " + std::to_string(limits.maxEquations);
                return outcome;
            }
            solved = solveModel(modelfile::toText(model));
        } catch (const ConversionError& error) {
            // A later mesh that converts or solves where the first did not
            // (an element too distorted): the best result still stands.
            if (step == 1)
                throw;
            outcome.shortfall = std::string("step ") + std::to_string(step) + " failed (" + error.what() +
                                "); the best result, " + bestPercent() +
                                ", is written";
            return outcome;
        }
        AdaptiveStep record;
        record.step = step;
        record.elements = solved.elements;
        record.equations = solved.equations;
        record.percent = solved.estimate.percent();
        // The time covers the whole step, meshing and conversion included.
        record.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        outcome.steps.push_back(record);
        if (onStep)
            onStep(record);
        // Step 1 always becomes the best; a later step replaces it only with a strictly lower
        // percent. lastModel and lastEstimate always take the current step, so the next sizes come
        // from the latest mesh even when that mesh did worse.
        const bool better = step == 1 || record.percent < outcome.best.estimate.percent();
        lastEstimate = solved.estimate;
        lastModel = std::move(model);
        if (better)
            outcome.best = std::move(solved);
        if (record.percent <= limits.targetPercent)
            return outcome;
        // With maxSteps 1, only the first mesh is solved.
        if (step >= limits.maxSteps) {
            outcome.shortfall = "the estimated error " + bestPercent() +
                                " is above the target " + percentText(limits.targetPercent) + " after " +
                                std::to_string(step) + " steps (the limit)";
            return outcome;
        }
    }
}

std::string stepLine(const AdaptiveStep& step)
{
    char seconds[32];
    // The seconds are printed with two decimals, for example "1.25 s".
    std::snprintf(seconds, sizeof seconds, "%.2f", step.seconds);
    return "step " + std::to_string(step.step) + ": " + std::to_string(step.elements) + " elements, " +
           std::to_string(step.equations) + " equations, estimated error " + percentText(step.percent) + ", " +
           seconds + " s";
}

} // namespace msh2model
