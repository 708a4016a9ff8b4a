/*
 * Works out the view quantities that do not depend on the zoom. oneSignificantDigit rounds a value
 * for autoFactor, which makes the largest displacement component a tenth of the drawing area's
 * smaller side. wholeModelArea gives the area a window first shows, and autoFactorForView combines
 * the two. drawnExtent bounds the nodes as drawn, deformed by the factor in use or undeformed.
 */
#include "ShapeView.h"

#include <algorithm>
#include <cmath>

double oneSignificantDigit(double v)
{
    if (!(v > 0.0))
        return 0.0;
    if (std::isinf(v))
        return kMaxAutomaticFactor;
    const int e = int(std::floor(std::log10(v)));
    // n B with B = 10^e; for e < 0 the quotient n / 10^-e is the double
    // nearest the decimal n B (0.3, not 3 x 0.1 = 0.30000000000000004).
    const auto scaled = [e](double n) { return e >= 0 ? n * std::pow(10.0, e) : n / std::pow(10.0, -e); };
    // For 347, e = 2 and the base is 100, so floor(3.47 + 0.5) = 3 and the result is 300; for 9.6,
    // floor(10.1) = 10 gives 10.
    const double rounded = scaled(std::floor(v / scaled(1.0) + 0.5));
    // When the rounded value underflows to 0 or overflows, v itself is returned, so a positive v
    // never yields 0.
    return rounded > 0.0 && std::isfinite(rounded) ? rounded : v;
}

double autoFactor(const ContourData& data, double width, double height)
{
    double maxDisp = 0.0;
    for (const ConNode& node : data.nodes)
        maxDisp = std::max({maxDisp, std::fabs(node.ux), std::fabs(node.uy)});
    const double t = std::min(width, height);
    // The negated comparisons also reject NaN: NaN displacement or size gives 0.
    if (!(maxDisp > 0.0) || !(t > 0.0) || !std::isfinite(t))
        return 0.0;
    return oneSignificantDigit(0.1 * t / maxDisp);
}

// As a fitted WorldView's whole view: a base size of 1.2 times the extent,
// widened along one axis to the aspect.
WorldSize wholeModelArea(const ModelExtent& extent, double aspect)
{
    double e = 1.2 * extent.width;
    double g = 1.2 * extent.height;
    const auto usable = [](double v) { return std::isfinite(v) && v > 0.0; };
    if (!usable(e) && !usable(g))
        e = g = 1.0;
    const double a = usable(aspect) ? aspect : 1.0;
    // Aspect 2 with e = 12 and g = 3: 4 > 2, so the result is 12 wide and 6 high (e / a).
    if (e / g > a)
        return WorldSize{e, e / 2 / a * 2};
    return WorldSize{g * a / 2 * 2, g};
}

double autoFactorForView(const ContourData& data, double aspect)
{
    const WorldSize area = wholeModelArea(modelExtent(data), aspect);
    return autoFactor(data, area.width, area.height);
}

ModelExtent drawnExtent(const ContourData& data, const PlotOptions& options)
{
    // Without a known nonzero factor or the deformed option, the undeformed extent is returned.
    if (data.isEmpty() || !options.deformed || !options.factorKnown || options.factor == 0.0)
        return modelExtent(data);
    const double f = options.factor;
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (const ConNode& node : data.nodes) {
        const double x = node.x + f * node.ux, y = node.y + f * node.uy;
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    ModelExtent extent;
    extent.width = xmax - xmin;
    extent.height = ymax - ymin;
    extent.centreX = (xmin + xmax) * 0.5;
    extent.centreY = (ymin + ymax) * 0.5;
    return extent;
}
