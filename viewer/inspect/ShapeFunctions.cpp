#include "ShapeFunctions.h"

#include <algorithm>
#include <cmath>

namespace inspect {

namespace {

// Local coordinates of the corners and mid-sides of the 4- and 8-node quadrilateral.
const double kQuadXi[8] = {-1.0, 1.0, 1.0, -1.0, 0.0, 1.0, 0.0, -1.0};
const double kQuadEta[8] = {-1.0, -1.0, 1.0, 1.0, -1.0, 0.0, 1.0, 0.0};

// The corners of each side of the 6-node triangle's mid-side nodes 3, 4, 5.
const int kTriSide[3][2] = {{0, 1}, {1, 2}, {2, 0}};
// The corners of each side of the 8-node quadrilateral's mid-side nodes 4 ... 7.
const int kQuadSide[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};

void triangle3(LocalPoint p, double* n, double* dxi, double* deta)
{
    n[0] = 1.0 - p.xi - p.eta;
    n[1] = p.xi;
    n[2] = p.eta;
    if (dxi) {
        dxi[0] = -1.0, dxi[1] = 1.0, dxi[2] = 0.0;
    }
    if (deta) {
        deta[0] = -1.0, deta[1] = 0.0, deta[2] = 1.0;
    }
}

void triangle6(LocalPoint p, double* n, double* dxi, double* deta)
{
    const double l[3] = {1.0 - p.xi - p.eta, p.xi, p.eta};
    const double lXi[3] = {-1.0, 1.0, 0.0};
    const double lEta[3] = {-1.0, 0.0, 1.0};
    for (int i = 0; i < 3; ++i) {
        n[i] = l[i] * (2.0 * l[i] - 1.0);
        if (dxi)
            dxi[i] = (4.0 * l[i] - 1.0) * lXi[i];
        if (deta)
            deta[i] = (4.0 * l[i] - 1.0) * lEta[i];
    }
    for (int s = 0; s < 3; ++s) {
        const int a = kTriSide[s][0], b = kTriSide[s][1];
        n[3 + s] = 4.0 * l[a] * l[b];
        if (dxi)
            dxi[3 + s] = 4.0 * (lXi[a] * l[b] + l[a] * lXi[b]);
        if (deta)
            deta[3 + s] = 4.0 * (lEta[a] * l[b] + l[a] * lEta[b]);
    }
}

void quad4(LocalPoint p, double* n, double* dxi, double* deta)
{
    for (int i = 0; i < 4; ++i) {
        const double a = kQuadXi[i], b = kQuadEta[i];
        n[i] = 0.25 * (1.0 + a * p.xi) * (1.0 + b * p.eta);
        if (dxi)
            dxi[i] = 0.25 * a * (1.0 + b * p.eta);
        if (deta)
            deta[i] = 0.25 * b * (1.0 + a * p.xi);
    }
}

void quad8(LocalPoint p, double* n, double* dxi, double* deta)
{
    const double x = p.xi, y = p.eta;
    for (int i = 0; i < 4; ++i) {
        const double a = kQuadXi[i], b = kQuadEta[i];
        n[i] = 0.25 * (1.0 + a * x) * (1.0 + b * y) * (a * x + b * y - 1.0);
        if (dxi)
            dxi[i] = 0.25 * a * (1.0 + b * y) * (2.0 * a * x + b * y);
        if (deta)
            deta[i] = 0.25 * b * (1.0 + a * x) * (a * x + 2.0 * b * y);
    }
    for (int i = 4; i < 8; ++i) {
        const double a = kQuadXi[i], b = kQuadEta[i];
        if (a == 0.0) {
            n[i] = 0.5 * (1.0 - x * x) * (1.0 + b * y);
            if (dxi)
                dxi[i] = -x * (1.0 + b * y);
            if (deta)
                deta[i] = 0.5 * (1.0 - x * x) * b;
        } else {
            n[i] = 0.5 * (1.0 + a * x) * (1.0 - y * y);
            if (dxi)
                dxi[i] = 0.5 * a * (1.0 - y * y);
            if (deta)
                deta[i] = -y * (1.0 + a * x);
        }
    }
}

LocalPoint centre(int count)
{
    return cornerCount(count) == 3 ? LocalPoint{1.0 / 3.0, 1.0 / 3.0} : LocalPoint{0.0, 0.0};
}

LocalPoint clampToReference(int count, LocalPoint p)
{
    if (cornerCount(count) == 4)
        return LocalPoint{std::clamp(p.xi, -1.0, 1.0), std::clamp(p.eta, -1.0, 1.0)};
    LocalPoint q{std::max(p.xi, 0.0), std::max(p.eta, 0.0)};
    const double sum = q.xi + q.eta;
    if (sum > 1.0) {
        q.xi /= sum;
        q.eta /= sum;
    }
    return q;
}

double size(int count, const Point* nodes)
{
    Box box;
    for (int i = 0; i < count; ++i)
        box.add(nodes[i]);
    return std::hypot(box.width(), box.height());
}

// Distance from toWorld(local) to p.
double residual(int count, const Point* nodes, Point p, LocalPoint local)
{
    const Point q = toWorld(count, nodes, local);
    return std::hypot(q.x - p.x, q.y - p.y);
}

// Newton iterations for toWorld(local) = p from start, until the residual is
// below 1e-13 of the element's size or the steps stop moving; converged when
// the residual is then below 1e-10 of the size.
//
// With confine, the iterates stay on the reference element and each step is
// halved until it lowers the residual. The map of a distorted quadratic
// element can fold over just outside the element, and a free iteration
// towards a point on or near a side may settle on a root beyond the side; a
// confined one reaches the side instead, or stalls there when the point lies
// outside the element.
Inversion newton(int count, const Point* nodes, Point p, LocalPoint start, double elementSize, bool confine)
{
    constexpr int kMaxIterations = 60;
    // Far outside the reference element the map of a quadratic element folds
    // over; a root there is of no use.
    constexpr double kRunaway = 8.0;
    double n[8], dxi[8], deta[8];
    LocalPoint local = confine ? clampToReference(count, start) : start;
    double distance = INFINITY;
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        shapeFunctions(count, local, n, dxi, deta);
        double rx = -p.x, ry = -p.y, j11 = 0.0, j12 = 0.0, j21 = 0.0, j22 = 0.0;
        for (int i = 0; i < count; ++i) {
            rx += n[i] * nodes[i].x;
            ry += n[i] * nodes[i].y;
            j11 += dxi[i] * nodes[i].x;
            j12 += deta[i] * nodes[i].x;
            j21 += dxi[i] * nodes[i].y;
            j22 += deta[i] * nodes[i].y;
        }
        distance = std::hypot(rx, ry);
        if (distance <= 1e-13 * elementSize)
            break;
        const double det = j11 * j22 - j12 * j21;
        const double scale = std::fabs(j11 * j22) + std::fabs(j12 * j21);
        if (!(std::fabs(det) > 1e-14 * scale))
            break; // singular Jacobian: no step
        const double dXi = -(j22 * rx - j12 * ry) / det;
        const double dEta = -(-j21 * rx + j11 * ry) / det;
        LocalPoint next{local.xi + dXi, local.eta + dEta};
        if (confine) {
            next = clampToReference(count, next);
            for (double t = 0.5; residual(count, nodes, p, next) >= distance && t > 1e-6; t *= 0.5)
                next = clampToReference(count, LocalPoint{local.xi + t * dXi, local.eta + t * dEta});
        }
        if (!std::isfinite(next.xi) || !std::isfinite(next.eta) || std::fabs(next.xi) > kRunaway
            || std::fabs(next.eta) > kRunaway)
            return Inversion{};
        const double moved = std::fabs(next.xi - local.xi) + std::fabs(next.eta - local.eta);
        local = next;
        if (moved < 1e-15) {
            distance = residual(count, nodes, p, local);
            break;
        }
    }
    Inversion result;
    if (!(distance <= 1e-10 * elementSize)) {
        distance = residual(count, nodes, p, local);
        if (!(distance <= 1e-10 * elementSize))
            return result;
    }
    result.converged = true;
    result.local = local;
    result.inside = insideReference(count, local, kInsideTolerance);
    if (result.inside)
        result.local = clampToReference(count, local);
    return result;
}

// The local coordinates of the corners of the reference elements.
LocalPoint cornerLocal(int count, int corner)
{
    if (cornerCount(count) == 4)
        return LocalPoint{kQuadXi[corner], kQuadEta[corner]};
    return corner == 0 ? LocalPoint{0.0, 0.0} : corner == 1 ? LocalPoint{1.0, 0.0} : LocalPoint{0.0, 1.0};
}

// The point of the element's sides nearest p: for each side a-b, Gauss-Newton
// on the side's curve X(a + (b - a) t), 0 <= t <= 1, from the nearest of 17
// points along it. Gives the local point and its distance from p.
LocalPoint nearestOnSides(int count, const Point* nodes, Point p, double elementSize, double& distance)
{
    const int corners = cornerCount(count);
    LocalPoint nearest = centre(count);
    distance = INFINITY;
    for (int side = 0; side < corners; ++side) {
        const LocalPoint a = cornerLocal(count, side), b = cornerLocal(count, (side + 1) % corners);
        const double ex = b.xi - a.xi, ey = b.eta - a.eta;
        auto at = [&](double t) { return LocalPoint{a.xi + t * ex, a.eta + t * ey}; };
        double t = 0.0, best = INFINITY;
        for (int k = 0; k <= 16; ++k) {
            const double d = residual(count, nodes, p, at(k / 16.0));
            if (d < best) {
                best = d;
                t = k / 16.0;
            }
        }
        double n[8], dxi[8], deta[8];
        for (int iteration = 0; iteration < 40 && best > 1e-13 * elementSize; ++iteration) {
            shapeFunctions(count, at(t), n, dxi, deta);
            double rx = -p.x, ry = -p.y, gx = 0.0, gy = 0.0;
            for (int i = 0; i < count; ++i) {
                rx += n[i] * nodes[i].x;
                ry += n[i] * nodes[i].y;
                gx += (dxi[i] * ex + deta[i] * ey) * nodes[i].x;
                gy += (dxi[i] * ex + deta[i] * ey) * nodes[i].y;
            }
            const double g2 = gx * gx + gy * gy;
            if (!(g2 > 0.0))
                break;
            const double next = std::clamp(t - (gx * rx + gy * ry) / g2, 0.0, 1.0);
            if (std::fabs(next - t) < 1e-15)
                break;
            t = next;
            best = residual(count, nodes, p, at(t));
        }
        if (best < distance) {
            distance = best;
            nearest = at(t);
        }
    }
    return nearest;
}

// Whether p lies outside the convex hull of the element's nodes and of the
// control points of its curved sides, which holds the whole element (see
// elementBox), by more than a rounding margin.
bool outsideHull(int count, const Point* nodes, Point p, double elementSize)
{
    Point points[12];
    int n = 0;
    for (int i = 0; i < count; ++i)
        points[n++] = nodes[i];
    if (isQuadratic(count)) {
        const int corners = cornerCount(count);
        const int(*sides)[2] = corners == 4 ? kQuadSide : kTriSide;
        for (int s = 0; s < corners; ++s) {
            const Point a = nodes[sides[s][0]], b = nodes[sides[s][1]], m = nodes[corners + s];
            points[n++] = Point{2.0 * m.x - 0.5 * (a.x + b.x), 2.0 * m.y - 0.5 * (a.y + b.y)};
        }
    }
    // Andrew's monotone chain: the hull counter-clockwise.
    // At most 12 points: sorted by insertion, by x, then y.
    for (int i = 1; i < n; ++i) {
        const Point key = points[i];
        int j = i - 1;
        for (; j >= 0 && (points[j].x > key.x || (points[j].x == key.x && points[j].y > key.y)); --j)
            points[j + 1] = points[j];
        points[j + 1] = key;
    }
    auto cross = [](Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    Point hull[24];
    int h = 0;
    for (int i = 0; i < n; ++i) {
        while (h >= 2 && cross(hull[h - 2], hull[h - 1], points[i]) <= 0.0)
            --h;
        hull[h++] = points[i];
    }
    for (int i = n - 2, lower = h + 1; i >= 0; --i) {
        while (h >= lower && cross(hull[h - 2], hull[h - 1], points[i]) <= 0.0)
            --h;
        hull[h++] = points[i];
    }
    --h; // the first point closes the chain
    if (h < 3)
        return false; // no area: leave it to the iterations
    const double margin = 1e-9 * elementSize;
    for (int i = 0; i < h; ++i) {
        const Point a = hull[i], b = hull[(i + 1) % h];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (cross(a, b, p) < -margin * length)
            return true;
    }
    return false;
}

} // namespace

void shapeFunctions(int count, LocalPoint local, double* n, double* dnDxi, double* dnDeta)
{
    switch (count) {
    case 3:
        triangle3(local, n, dnDxi, dnDeta);
        break;
    case 4:
        quad4(local, n, dnDxi, dnDeta);
        break;
    case 6:
        triangle6(local, n, dnDxi, dnDeta);
        break;
    case 8:
        quad8(local, n, dnDxi, dnDeta);
        break;
    default:
        break;
    }
}

double interpolate(int count, LocalPoint local, const double* values)
{
    double n[8];
    shapeFunctions(count, local, n);
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += n[i] * values[i];
    return sum;
}

Point toWorld(int count, const Point* nodes, LocalPoint local)
{
    double n[8];
    shapeFunctions(count, local, n);
    Point p;
    for (int i = 0; i < count; ++i) {
        p.x += n[i] * nodes[i].x;
        p.y += n[i] * nodes[i].y;
    }
    return p;
}

bool insideReference(int count, LocalPoint local, double tolerance)
{
    if (cornerCount(count) == 4)
        return std::fabs(local.xi) <= 1.0 + tolerance && std::fabs(local.eta) <= 1.0 + tolerance;
    return local.xi >= -tolerance && local.eta >= -tolerance && local.xi + local.eta <= 1.0 + tolerance;
}

Inversion invert(int count, const Point* nodes, Point p)
{
    if (count != 3 && count != 4 && count != 6 && count != 8)
        return Inversion{};
    const double elementSize = size(count, nodes);
    if (!(elementSize > 0.0) || !std::isfinite(elementSize))
        return Inversion{};

    Inversion first = newton(count, nodes, p, centre(count), elementSize, false);
    // The linear triangle's map is affine: one step is exact.
    if (first.inside || count == 3 || outsideHull(count, nodes, p, elementSize))
        return first;

    // Restarts from points spread over the element, near each corner and
    // each side.
    static const LocalPoint kQuadStarts[] = {{-0.7, -0.7}, {0.7, -0.7}, {0.7, 0.7}, {-0.7, 0.7},
                                             {0.0, -0.9},  {0.9, 0.0},  {0.0, 0.9}, {-0.9, 0.0}};
    static const LocalPoint kTriangleStarts[] = {{0.1, 0.1}, {0.8, 0.1}, {0.1, 0.8},
                                                 {0.5, 0.05}, {0.45, 0.45}, {0.05, 0.5}};
    const bool quad = cornerCount(count) == 4;
    const LocalPoint* starts = quad ? kQuadStarts : kTriangleStarts;
    const int startCount = quad ? 8 : 6;
    Inversion best = first;
    for (int s = 0; s < startCount; ++s) {
        const Inversion result = newton(count, nodes, p, starts[s], elementSize, true);
        if (result.inside)
            return result;
        if (result.converged && !best.converged)
            best = result;
    }

    // Last, from the sample point of a 9 x 9 lattice whose image is nearest.
    constexpr int kSamples = 9;
    LocalPoint nearest = centre(count);
    double nearestDistance = INFINITY;
    for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
            LocalPoint sample;
            if (quad) {
                sample = LocalPoint{-1.0 + 2.0 * i / (kSamples - 1), -1.0 + 2.0 * j / (kSamples - 1)};
            } else {
                if (i + j > kSamples - 1)
                    continue;
                sample = LocalPoint{double(i) / (kSamples - 1), double(j) / (kSamples - 1)};
            }
            const Point q = toWorld(count, nodes, sample);
            const double distance = std::hypot(q.x - p.x, q.y - p.y);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = sample;
            }
        }
    }
    const Inversion result = newton(count, nodes, p, nearest, elementSize, true);
    if (result.inside)
        return result;
    // A point on a side, or so near one that its root lies just inside:
    // from the nearest point of the sides.
    double sideDistance = INFINITY;
    const LocalPoint onSide = nearestOnSides(count, nodes, p, elementSize, sideDistance);
    if (sideDistance <= 1e-10 * elementSize) {
        Inversion side;
        side.converged = side.inside = true;
        side.local = clampToReference(count, onSide);
        return side;
    }
    const Inversion nearSide = newton(count, nodes, p, onSide, elementSize, true);
    if (nearSide.inside)
        return nearSide;
    return best.converged ? best : result;
}

Box elementBox(int count, const Point* nodes)
{
    Box box;
    for (int i = 0; i < count; ++i)
        box.add(nodes[i]);
    if (isQuadratic(count)) {
        const int corners = cornerCount(count);
        const int(*sides)[2] = corners == 4 ? kQuadSide : kTriSide;
        for (int s = 0; s < corners; ++s) {
            const Point a = nodes[sides[s][0]], b = nodes[sides[s][1]], m = nodes[corners + s];
            box.add(Point{2.0 * m.x - 0.5 * (a.x + b.x), 2.0 * m.y - 0.5 * (a.y + b.y)});
        }
    }
    return box;
}

} // namespace inspect
