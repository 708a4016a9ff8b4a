#include "modelgen.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace modelgen {

Block addBlock(Model& model, int nu, int nv, const std::function<Point(double, double)>& map)
{
    if (nu < 1 || nv < 1)
        throw std::invalid_argument("a block needs at least one element each way");
    Block b;
    b.nu = nu;
    b.nv = nv;
    const int pu = 2 * nu + 1, pv = 2 * nv + 1;
    b.ids.assign(static_cast<std::size_t>(pu) * pv, 0);
    auto number = [&](int i, int j) {
        if (i % 2 == 1 && j % 2 == 1)
            return;
        model.nodes.push_back(map(double(i) / (2 * nu), double(j) / (2 * nv)));
        b.ids[static_cast<std::size_t>(i) * pv + j] = static_cast<int>(model.nodes.size());
    };
    if (pv <= pu) {
        for (int i = 0; i < pu; ++i)
            for (int j = 0; j < pv; ++j)
                number(i, j);
    } else {
        for (int j = 0; j < pv; ++j)
            for (int i = 0; i < pu; ++i)
                number(i, j);
    }
    for (int eu = 0; eu < nu; ++eu)
        for (int ev = 0; ev < nv; ++ev) {
            const int i = 2 * eu, j = 2 * ev;
            model.elements.push_back({b.id(i, j), b.id(i + 1, j), b.id(i + 2, j), b.id(i + 2, j + 1),
                                      b.id(i + 2, j + 2), b.id(i + 1, j + 2), b.id(i, j + 2),
                                      b.id(i, j + 1)});
        }
    return b;
}

Model cantilever(int nx, int ny, double L, double h, double E, double nu, double P)
{
    Model m;
    m.title = "Cantilever beam under an end load";
    m.E = E;
    m.nu = nu;
    Block b = addBlock(m, nx, ny, [&](double u, double v) { return Point{u * L, (v - 0.5) * h}; });
    for (int j = 0; j <= 2 * ny; ++j) {
        m.essentials.push_back({b.id(0, j), 0, 0.0});
        m.essentials.push_back({b.id(0, j), 1, 0.0});
    }
    // A uniform shear traction P / h over the end: per element edge of length
    // h / ny the consistent forces are 1/6, 2/3, 1/6 of the edge's share.
    const double share = P / ny;
    const int iEnd = 2 * nx;
    for (int ev = 0; ev < ny; ++ev) {
        m.loads.push_back({b.id(iEnd, 2 * ev), 1, -share / 6.0});
        m.loads.push_back({b.id(iEnd, 2 * ev + 1), 1, -share * 2.0 / 3.0});
        m.loads.push_back({b.id(iEnd, 2 * ev + 2), 1, -share / 6.0});
    }
    return m;
}

namespace {

// Grading towards the inner edge: more elements where the stress varies fast.
double graded(double t, double ratio)
{
    if (ratio == 1.0)
        return t;
    return (std::pow(ratio, t) - 1.0) / (ratio - 1.0);
}

} // namespace

Model plateWithHole(int nRadial, int nAround, double a, double W, double E, double nu, double s)
{
    Model m;
    m.title = "Square plate with a central hole under tension (quarter)";
    m.E = E;
    m.nu = nu;
    const double pi = std::acos(-1.0);
    // u runs around from the x axis (theta = 0) to the y axis, v outwards from
    // the hole to the square's edge. u along -theta would flip orientation, so
    // map u to the outward direction and v to the angle instead.
    auto map = [&](double u, double v) {
        const double theta = v * pi / 2.0;
        const double c = std::cos(theta), sn = std::sin(theta);
        const Point inner{a * c, a * sn};
        Point outer;
        if (theta <= pi / 4.0)
            outer = {W, W * std::tan(theta)};
        else
            outer = {W / std::tan(theta), W};
        const double t = graded(u, 6.0);
        return Point{inner[0] + t * (outer[0] - inner[0]), inner[1] + t * (outer[1] - inner[1])};
    };
    Block b = addBlock(m, nRadial, nAround, map);
    const int iOut = 2 * nRadial, jTop = 2 * nAround;
    for (int i = 0; i <= iOut; ++i) {
        m.essentials.push_back({b.id(i, 0), 1, 0.0}); // y = 0: symmetry
        m.essentials.push_back({b.id(i, jTop), 0, 0.0}); // x = 0: symmetry
    }
    // The outer boundary is i = iOut; its part on x = W is where theta <= 45
    // degrees. Edges listed anticlockwise around the element: from (iOut, j) to
    // (iOut, j + 2). A negative pressure pulls.
    for (int ev = 0; ev < nAround; ++ev) {
        const Point p0 = m.nodes[b.id(iOut, 2 * ev) - 1];
        const Point p2 = m.nodes[b.id(iOut, 2 * ev + 2) - 1];
        if (std::abs(p0[0] - W) < 1e-12 * W && std::abs(p2[0] - W) < 1e-12 * W)
            m.pressures.push_back({b.id(iOut, 2 * ev), b.id(iOut, 2 * ev + 1), b.id(iOut, 2 * ev + 2), -s});
    }
    return m;
}

Model thickCylinder(int nRadial, int nAround, double a, double bOut, double E, double nu, double p)
{
    Model m;
    m.title = "Thick-walled cylinder under internal pressure (quarter, plane stress)";
    m.E = E;
    m.nu = nu;
    const double pi = std::acos(-1.0);
    auto map = [&](double u, double v) {
        const double r = a + u * (bOut - a);
        const double theta = v * pi / 2.0;
        return Point{r * std::cos(theta), r * std::sin(theta)};
    };
    Block b = addBlock(m, nRadial, nAround, map);
    const int iOut = 2 * nRadial, jTop = 2 * nAround;
    for (int i = 0; i <= iOut; ++i) {
        m.essentials.push_back({b.id(i, 0), 1, 0.0});
        m.essentials.push_back({b.id(i, jTop), 0, 0.0});
    }
    // The inner edge i = 0, walked anticlockwise around its element, goes from
    // (0, j + 2) to (0, j): a positive pressure then pushes into the material.
    for (int ev = 0; ev < nAround; ++ev)
        m.pressures.push_back({b.id(0, 2 * ev + 2), b.id(0, 2 * ev + 1), b.id(0, 2 * ev), p});
    return m;
}

} // namespace modelgen
