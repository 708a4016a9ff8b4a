#pragma once
// A rectangular cantilever meshed with columns x rows eight-node elements of
// side `side`, written as the solver writes its contour file (the results
// library's writer), with smooth values from beam theory for an end load on
// a cantilever clamped at x = 0: bending stress linear in the depth,
// parabolic shear, the deflection curve v = -P x^2 (3L - x) / (6EI).
//
// Nodes are numbered row by row: a corner row holds the corners and the
// horizontal mid-side nodes (2 columns + 1), a middle row the vertical
// mid-side nodes (columns + 1).

#include <QString>

#include <cstddef>

struct CantileverModel {
    int columns = 1;
    int rows = 1;
    double side = 0.1;

    std::size_t nodeCount() const
    {
        return std::size_t(rows + 1) * std::size_t(2 * columns + 1) + std::size_t(rows) * std::size_t(columns + 1);
    }
    std::size_t elementCount() const { return std::size_t(columns) * std::size_t(rows); }
    // Two displacements per node.
    std::size_t equationCount() const { return 2 * nodeCount(); }
};

// Writes the model's contour file at path; false when it cannot be written.
bool writeCantileverContourFile(const CantileverModel& model, const QString& path);
