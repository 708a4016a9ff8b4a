/*
 * Builds and exports line profiles. sampleLine steps evenly from `from` to `to`, finds the element
 * under each point with the outline's locator, and fills a value per requested component. Values
 * stay NaN where no element is found or where the data lacks the component. lineCsv turns a
 * profile into CSV bytes using the two helpers in the anonymous namespace, and writeLineCsv sends
 * those bytes to a device.
 */
#include "LineProfile.h"

#include "MeshOutline.h"

#include <QIODevice>

#include <charconv>
#include <cmath>
#include <limits>

LineProfile sampleLine(const ContourData& data, const MeshOutline& outline, QPointF from, QPointF to,
                       int samples, const std::vector<int>& components)
{
    LineProfile profile;
    profile.from = from;
    profile.to = to;
    profile.components = components;
    // Two samples is the floor, because t divides by n - 1. With samples = 5, t runs 0, 0.25, 0.5,
    // 0.75, 1.
    if (samples < 2)
        samples = 2;
    const std::size_t n = std::size_t(samples);
    profile.distance.resize(n);
    profile.points.resize(n);
    // Every cell starts as NaN, so a sample that is never filled stays a gap.
    profile.values.assign(components.size(), std::vector<double>(n, std::numeric_limits<double>::quiet_NaN()));
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    const inspect::ElementLocator& locator = outline.locator(0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / double(n - 1);
        // The last sample is the line's end exactly, not from + 1.0 (to - from).
        const QPointF p = i + 1 == n ? to : from + t * (to - from);
        profile.points[i] = p;
        profile.distance[i] = i + 1 == n ? length : t * length;
        const inspect::Hit hit = locator.find(inspect::Point{p.x(), p.y()});
        // A point outside every element leaves all of that sample's columns NaN.
        if (!hit.found())
            continue;
        for (std::size_t c = 0; c < components.size(); ++c) {
            // A component the data does not have keeps an all-NaN column rather than failing.
            if (data.hasComponent(components[c]))
                profile.values[c][i] = valueAt(data, hit, components[c]);
        }
    }
    return profile;
}

namespace {

void appendNumber(QByteArray& out, double v)
{
    char buffer[32];
    // Without a format argument, to_chars writes the shortest text that reads back to the same
    // double.
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, int(r.ptr - buffer));
}

void appendField(QByteArray& out, const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // A field is quoted only if it needs it, and inner quotes are doubled, so a"b becomes "a""b".
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r'))
        bytes = '"' + bytes.replace("\"", "\"\"") + '"';
    out += bytes;
}

} // namespace

QByteArray lineCsv(const LineProfile& profile, const QStringList& componentNames)
{
    QByteArray out = "distance,x,y";
    for (int c : profile.components) {
        out += ',';
        // QStringList::value gives an empty string for an index out of range, which leaves an
        // empty header cell.
        appendField(out, componentNames.value(c));
    }
    out += '\n';
    for (int i = 0; i < profile.sampleCount(); ++i) {
        const std::size_t s = std::size_t(i);
        appendNumber(out, profile.distance[s]);
        out += ',';
        appendNumber(out, profile.points[s].x());
        out += ',';
        appendNumber(out, profile.points[s].y());
        for (const std::vector<double>& column : profile.values) {
            out += ',';
            // NaN and infinite values are written as empty cells.
            if (std::isfinite(column[s]))
                appendNumber(out, column[s]);
        }
        out += '\n';
    }
    return out;
}

bool writeLineCsv(const LineProfile& profile, const QStringList& componentNames, QIODevice& out)
{
    const QByteArray bytes = lineCsv(profile, componentNames);
    // The result is true only if the device took every byte.
    return out.write(bytes) == bytes.size();
}
