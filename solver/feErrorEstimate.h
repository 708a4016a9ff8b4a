#pragma once
// The discretisation error of an analysed model, estimated by stress
// recovery (Zienkiewicz and Zhu): recovered nodal stresses, interpolated
// over each element with its shape functions, make a smoother and more
// accurate stress field sigma* than the element's own sigma_h, and the
// energy norm of their difference,
//
//   eta_K^2 = integral over K of (sigma* - sigma_h)^T C (sigma* - sigma_h),
//
// C the material's compliance, estimates the energy norm of the true
// error over the element K. The global figure is the relative error
//
//   eta / sqrt(||u||^2 + eta^2),  eta^2 = sum of eta_K^2,
//   ||u||^2 = integral over the model of sigma_h^T C sigma_h,
//
// the sum in the denominator standing for the exact solution's norm
// (||u_exact||^2 = ||u_h||^2 + ||e||^2 by Galerkin orthogonality).

#include <string>
#include <vector>

#include "resultData.h"

class feModel;

struct feErrorEstimate {
    // eta_K per element, in element order.
    std::vector<double> element;
    // eta and ||u||.
    double errorNorm = 0.0;
    double solutionNorm = 0.0;

    // The relative error in the energy norm, in percent; 0 for a model
    // without strain energy.
    double percent() const;
    // The positions (0-based) of the `count` elements of largest eta_K,
    // largest first, ties by position.
    std::vector<int> worstElements(int count) const;
};

// The recovered nodal stresses (node id - 1 indexed) by patch recovery
// (Zienkiewicz and Zhu's superconvergent patch recovery, sampled at the
// elements' integration points): around each corner node, a complete
// quadratic in x and y fitted by least squares to the stresses at the
// integration points of the elements that share the node, evaluated there
// and at the mid-side nodes of its edges; a mid-side node takes the mean
// of its two ends' patches. A patch too small for the quadratic (one
// element's corner, sampled by fewer independent points than it has terms)
// fits a plane.
// The plain nodal averages of the contour file are no substitute: each
// element's own extrapolation there is a plane, which misses the bilinear
// part of a bending stress and would count the recovery's own error as the
// model's.
results::StressComponents recoverPatchStresses(const feModel& model);

// The estimate from the model's element stresses (computeStresses done).
feErrorEstimate estimateError(const feModel& model);
// The same against given recovered nodal stresses.
feErrorEstimate estimateError(const feModel& model, const results::StressComponents& recovered);

// A percentage as the console gives the estimate: "1.8 %", two significant
// digits, whole percent from 10 on, "below 0.01 %" under it.
std::string percentText(double percent);

// The console's line of the estimate, with its line end: "Estimated error:
// 1.8 % (energy norm)", two significant digits, whole percent from 10 on,
// "below 0.01" under it; none for a model without strain energy.
std::string estimateLine(const feErrorEstimate& estimate);
