#pragma once
// A component along a straight line across the model: samples spaced
// evenly from the line's first point to its last (both included), each
// value interpolated inside the element that holds the sample with that
// element's shape functions (see inspect/ShapeFunctions.h), on the
// undeformed shape: the points are material coordinates. A sample outside
// the model has no value (NaN here, a gap in the chart, an empty cell in
// the CSV file).

#include "ContourData.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

class QIODevice;
class MeshOutline;

struct LineProfile {
    QPointF from, to;
    std::vector<int> components;          // of the data, in column order
    std::vector<double> distance;         // from `from`, per sample
    std::vector<QPointF> points;          // per sample
    std::vector<std::vector<double>> values; // per component, per sample; NaN outside

    int sampleCount() const { return int(distance.size()); }
};

// The samples of the components along from -> to; samples >= 2.
LineProfile sampleLine(const ContourData& data, const MeshOutline& outline, QPointF from, QPointF to,
                       int samples, const std::vector<int>& components);

// Writes the samples as CSV: a header line "distance,x,y" and the
// components' names, then a line per sample; numbers in the shortest form
// that reads back to the same double, a sample outside the model with
// empty value cells. Names holding a comma, a quote or a line break are
// quoted. False when the device refuses the bytes.
bool writeLineCsv(const LineProfile& profile, const QStringList& componentNames, QIODevice& out);
QByteArray lineCsv(const LineProfile& profile, const QStringList& componentNames);
