#pragma once
// The shape as drawn and the views of it that do not depend on the zoom:
// the automatic magnification factor, the whole-model view it is worked out
// for, and the extent of the drawn (deformed or undeformed) shape, which
// Reset Zoom fits and the scroll bars stand for.

#include "ContourData.h"
#include "PlotOptions.h"

// v rounded to one significant digit: with B = 10^floor(log10 v), the
// nearest whole multiple n B (n = 1 ... 10, halves rounded up), so 347
// gives 300, 9.6 gives 10, 0.3 gives 0.3 and 0.07 gives 0.07. Never 0 for
// a positive v: where n B is not representable (below the smallest
// double), v itself; an infinite v gives the largest factor a user can
// give, kMaxAutomaticFactor. 0 for v <= 0 or NaN.
double oneSignificantDigit(double v);
inline constexpr double kMaxAutomaticFactor = 1e30;

// The automatic magnification factor for a drawing area of the world size
// width x height: it makes the largest displacement component a tenth of
// the smaller side t, v = 0.1 t / maxDisp, rounded to one significant
// digit (oneSignificantDigit). 0 when nothing is displaced or the area has
// no width or height.
double autoFactor(const ContourData& data, double width, double height);

// World size of the whole-model view of a plot area whose width / height
// is aspect: the undeformed model's extent with a tenth of its size as
// margin on each side, widened along one axis to the aspect, as a window
// shows the model when it opens (one world unit for a model without extent).
struct WorldSize {
    double width = 0.0;
    double height = 0.0;
};
WorldSize wholeModelArea(const ModelExtent& extent, double aspect);

// The automatic factor of the data in the whole-model view of a plot area
// of that aspect: a property of the data and the area's shape, whatever
// the zoom.
double autoFactorForView(const ContourData& data, double aspect);

// The bounding box of the node positions as the options draw them: the
// deformed shape with the options' factor, or the undeformed one (also
// while no factor is known yet).
ModelExtent drawnExtent(const ContourData& data, const PlotOptions& options);
