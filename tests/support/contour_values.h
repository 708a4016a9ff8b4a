#pragma once
// A contour data file read back for checking results: the node lines and,
// per node, the values of the five components (the file repeats them for
// every element of the node; being averaged, they are equal).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct Contour {
    std::vector<std::array<double, 4>> nodes;  // x, y, ux, uy
    std::vector<std::array<double, 5>> values; // SIGXX, SIGYY, SIGZZ, SIGXY, SIG1 by node
};

inline Contour readContour(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.substr(0, 3), "%1%");
    int components = 0, nodes = 0, elements = 0;
    in >> components >> nodes >> elements;
    std::getline(in, line);
    for (int c = 0; c < components; ++c)
        std::getline(in, line);
    Contour con;
    con.nodes.resize(static_cast<std::size_t>(nodes));
    con.values.resize(static_cast<std::size_t>(nodes));
    for (auto& n : con.nodes)
        in >> n[0] >> n[1] >> n[2] >> n[3];
    for (int e = 0; e < elements; ++e) {
        int count = 0;
        in >> count;
        std::vector<int> ids(static_cast<std::size_t>(count));
        for (auto& id : ids)
            in >> id;
        for (int id : ids) {
            auto& v = con.values[static_cast<std::size_t>(id - 1)];
            for (auto& x : v)
                in >> x;
        }
    }
    EXPECT_TRUE(in) << "contour file ended early";
    return con;
}

// The index of the node at (x, y); a test failure when there is none.
inline std::size_t nodeAt(const Contour& con, double x, double y)
{
    std::size_t best = 0;
    double bestDistance = INFINITY;
    for (std::size_t k = 0; k < con.nodes.size(); ++k) {
        const double d = std::hypot(con.nodes[k][0] - x, con.nodes[k][1] - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    EXPECT_LT(bestDistance, 1e-9) << "no node at (" << x << ", " << y << ")";
    return best;
}

} // namespace testsupport
