/*
 * Builds a cantilever benchmark model and writes it as a contour file. Nodes are generated row by
 * row, and each node gets its beam-theory displacements, stresses and largest principal stress as
 * it is added. Eight-node elements then refer to those nodes by position, so the element numbering
 * depends on that generation order.
 */
#include "CantileverModel.h"

#include "contourFile.h"
#include "resultData.h"

#include <QFile>

#include <cmath>
#include <fstream>
#include <vector>

namespace {

// Nodal values of the beam solution: displacements and the plane-stress
// components with their largest principal stress, as the solver would
// average them at the nodes.
struct BeamFields {
    double length;
    double height;
    double load = 1000.0;
    double modulus = 2.1e5;

    double inertia() const { return height * height * height / 12.0; }

    void displacement(double x, double y, double& ux, double& uy) const
    {
        const double c = load / (6.0 * modulus * inertia());
        const double depth = y - height / 2;
        // ux follows plane sections: it is the depth times the slope -3c x(2L - x), which is the
        // derivative of uy.
        uy = -c * x * x * (3 * length - x);
        ux = -depth * c * 3 * x * (2 * length - x);
    }

    // A small ripple in SIGYY keeps the bands from being straight lines.
    void stresses(double x, double y, double& sxx, double& syy, double& sxy) const
    {
        const double depth = y - height / 2;
        // Bending stress changes sign across the mid-depth and is zero at the free end x = length.
        sxx = load * (length - x) * depth / inertia();
        // The shear stress is zero at the top and bottom faces, where depth = ±height/2, and peaks
        // at mid-depth.
        sxy = load / (2 * inertia()) * (height * height / 4 - depth * depth);
        syy = 0.01 * sxx * std::sin(7 * x) * std::cos(5 * y);
    }
};

} // namespace

bool writeCantileverContourFile(const CantileverModel& model, const QString& path)
{
    const int columns = model.columns;
    // The beam's length and height are the mesh's width and height.
    const BeamFields beam{columns * model.side, model.rows * model.side};
    const std::size_t nodes = model.nodeCount();

    results::Mesh mesh;
    mesh.reserve(nodes, model.elementCount(), 8 * model.elementCount());
    std::vector<double> ux(nodes), uy(nodes), sxx(nodes), syy(nodes), szz(nodes, 0.0), sxy(nodes), sig1(nodes);
    auto addNode = [&](double x, double y) {
        // The index is read before the node is added, so the field vectors line up with the mesh's
        // nodes.
        const std::size_t i = mesh.nodeCount();
        mesh.addNode(x, y);
        beam.displacement(x, y, ux[i], uy[i]);
        beam.stresses(x, y, sxx[i], syy[i], sxy[i]);
        sig1[i] = results::largestPrincipal(sxx[i], syy[i], sxy[i]);
    };
    for (int row = 0; row <= model.rows; ++row) {
        for (int i = 0; i <= 2 * columns; ++i)
            addNode(i * model.side / 2, row * model.side);
        if (row < model.rows)
            for (int i = 0; i <= columns; ++i)
                addNode(i * model.side, (row + 0.5) * model.side);
    }

    // 0-based indices of the corner-row node i and the middle-row node i.
    const int perRow = 3 * columns + 2;
    // With columns = 1, perRow = 5, so the first element is {0, 2, 7, 5, 1, 4, 6, 3}.
    auto corner = [&](int row, int i) { return row * perRow + i; };
    auto middle = [&](int row, int i) { return row * perRow + 2 * columns + 1 + i; };
    for (int r = 0; r < model.rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Corners counter-clockwise, then the mid-sides of the edges
            // 1-2, 2-3, 3-4, 4-1.
            const int element[8] = {corner(r, 2 * c),     corner(r, 2 * c + 2), corner(r + 1, 2 * c + 2),
                                    corner(r + 1, 2 * c), corner(r, 2 * c + 1), middle(r, c + 1),
                                    corner(r + 1, 2 * c + 1), middle(r, c)};
            mesh.addElement(element, 8);
        }
    }

    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!out)
        return false;
    results::writeContourFile(
        out, mesh, ux, uy,
        {{"SIGXX", &sxx}, {"SIGYY", &syy}, {"SIGZZ", &szz}, {"SIGXY", &sxy}, {"SIG1", &sig1}});
    out.close();
    // A failed write or close makes the stream false, so this returns false.
    return bool(out);
}
