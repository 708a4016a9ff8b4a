#pragma once
// Isoparametric elements of 3, 4, 6 and 8 nodes: shape functions, the map
// from local to world coordinates and its inverse.
//
// Reference elements (node order as in Mesh.h, corners first):
//   3, 6 nodes  area coordinates: L1 = xi, L2 = eta, L0 = 1 - xi - eta; the
//               corners at (0,0), (1,0), (0,1); inside when xi, eta >= 0 and
//               xi + eta <= 1.
//                 corner i: N = Li (2 Li - 1); mid-side of i-j: N = 4 Li Lj
//   4, 8 nodes  xi, eta in [-1, 1]; corners (-1,-1), (1,-1), (1,1), (-1,1),
//               mid-sides (0,-1), (1,0), (0,1), (-1,0).
//                 4 nodes:   N = (1 + xi xi_i)(1 + eta eta_i) / 4
//                 8 nodes (serendipity):
//                   corner   N = (1 + xi xi_i)(1 + eta eta_i)(xi xi_i + eta eta_i - 1) / 4
//                   xi_i = 0  N = (1 - xi^2)(1 + eta eta_i) / 2
//                   eta_i = 0 N = (1 + xi xi_i)(1 - eta^2) / 2
//
// The world point of local (xi, eta) is x = sum N_i x_i; a nodal field is
// interpolated the same way.

#include "Mesh.h"

namespace inspect {

struct LocalPoint {
    double xi = 0.0;
    double eta = 0.0;
};

// Shape functions of an element of count nodes (3, 4, 6 or 8) at local, and,
// where the pointers are given, their derivatives by xi and eta; each array
// takes count entries.
void shapeFunctions(int count, LocalPoint local, double* n, double* dnDxi = nullptr,
                    double* dnDeta = nullptr);

// sum N_i(local) values[i] over the element's count nodes.
double interpolate(int count, LocalPoint local, const double* values);

Point toWorld(int count, const Point* nodes, LocalPoint local);

// Whether local lies in the reference element, widened by tolerance.
bool insideReference(int count, LocalPoint local, double tolerance);

// Tolerance of the inside test in local coordinates (about 1e-9 of an
// element's size): a point on a shared side belongs to both elements.
constexpr double kInsideTolerance = 1e-9;

struct Inversion {
    LocalPoint local;       // valid when converged
    bool converged = false; // the map reaches the point at local
    bool inside = false;    // converged, within the reference element
};

// Local coordinates of the world point p in the element whose node positions
// are nodes[0 ... count-1]:
//   1. Newton iterations from the element's centre (exact in one step for a
//      3-node triangle); done when they end inside the element, or when p
//      lies outside the convex hull of the nodes and side control points
//      (see elementBox), which holds the whole element.
//   2. Otherwise (a singular Jacobian, no convergence, or a root outside the
//      element, which the map of a distorted element folding over beyond a
//      side can give for points on or near that side): iterations kept on the
//      element, from points spread over it and from the lattice point whose
//      image lies nearest p;
//   3. last, the point of the sides nearest p: p lies on a side when it is
//      within 1e-10 of the element's size, else iterations start there.
// An inside result is clamped onto the reference element, so a point on a
// side or at a node gets exactly that side's or node's local coordinates.
Inversion invert(int count, const Point* nodes, Point p);

// A box that holds the whole element as the map draws it: its nodes and, for
// 6 and 8 nodes, the control points 2 m - (a + b) / 2 of each curved side
// a-m-b (a side is a quadratic curve, which lies in the triangle of its ends
// and that control point).
Box elementBox(int count, const Point* nodes);

} // namespace inspect
