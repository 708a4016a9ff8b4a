#pragma once
// Adaptive solution of a geometry to a stated accuracy: mesh, convert with
// the case, solve in this process with the solver's library, estimate the
// error (feErrorEstimate.h) and, while the estimate is above the target and
// the limits allow, mesh again with new element sizes given to Gmsh as a
// background size field (MeshingOptions::sizeQuads).
//
// New sizes: an element K of size h_K (the square root of its area) and
// estimated error eta_K is given
//
//   h_new = h_K * (target_K / eta_K)^(1/p),
//   target_K = f * sqrt(||u||^2 + eta^2) / sqrt(n),
//
// the error spread equally over the n elements, f the target fraction (with
// a margin, so that the next mesh lands below it rather than on it) and p = 2
// the rate of the eight-node element in the energy norm where the solution is
// smooth. Near a singularity the rate is lower and the formula's change
// unreliable: the factor is held between 1/4 and 2 in each step, so that a
// few steps reach the sizes a re-entrant corner needs without a single
// step jumping past them. A corner of the mesh takes the geometric mean of
// the new sizes of the elements around it: a single element of poor shape,
// whose error stands out from its neighbours', then moves the sizes around
// it less than the smallest size would, which left scattered patches of
// small elements.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "confinement.h"
#include "conversioncase.h"
#include "feErrorEstimate.h"
#include "gmshinput.h"
#include "modelfile.h"
#include "resultData.h"

namespace msh2model {

// A model solved in memory: the report and results as varnoki writes them
// for the same model file.
struct SolvedModel {
    std::string modelText;
    std::string report;                // finite.out
    results::AnalysisResults results;  // with the reactions and the elements' error
    feErrorEstimate estimate;
    int elements = 0;
    int equations = 0;
};

// Reads and solves the model text. A fault of the model (one varnoki would
// end on) throws ConversionError with varnoki's message.
SolvedModel solveModel(const std::string& modelText);

// The sizes of the next mesh as MeshingOptions::sizeQuads (see above);
// `largest` receives the largest of them.
std::vector<double> nextSizes(const modelfile::Model& model, const feErrorEstimate& estimate,
                              double targetFraction, double& largest);

struct AdaptiveLimits {
    double targetPercent = 1.0;
    int maxSteps = 8;
    long maxEquations = 200000;
};

struct AdaptiveStep {
    int step = 0;
    int elements = 0;
    int equations = 0;
    double percent = 0.0;
    double seconds = 0.0; // of this step: meshing, conversion and solution
};

struct AdaptiveOutcome {
    std::vector<AdaptiveStep> steps;
    SolvedModel best; // the step of smallest estimate
    // Empty when the target was reached; else the one-line reason.
    std::string shortfall;
};

// Runs the loop on the geometry `input` (the first mesh from `first`).
// Each step is told to `onStep` once solved. A fault of the first step
// throws ConversionError; a later mesh that Gmsh cannot make ends the loop
// with the best step so far and the shortfall naming it.
AdaptiveOutcome solveAdaptively(const std::string& input, const Case& conversion, const MeshingOptions& first,
                                const Confinement& confinement, const AdaptiveLimits& limits,
                                const std::function<void(const AdaptiveStep&)>& onStep);

// The step's console line: "step 3: 1210 elements, 7542 equations,
// estimated error 0.92 %, 1.38 s".
std::string stepLine(const AdaptiveStep& step);

} // namespace msh2model
