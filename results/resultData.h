#pragma once
// Results of an analysis as plain data, the input of the result writers: a
// mesh, one displacement per node, the stresses at each element's centre
// and the nodal stresses averaged over the elements that share each node.

#include <cstddef>
#include <string>
#include <vector>

namespace results {

// Node coordinates and elements of 3, 4, 6 or 8 nodes. Node i (0-based) is
// the node of id i + 1. Each element lists its nodes corners first, going
// around it, then its mid-side nodes, the first of them between the first
// two corners: the order of the contour data file and of VTK.
class Mesh {
public:
    void reserve(std::size_t nodes, std::size_t elements, std::size_t elementNodes);
    void addNode(double x, double y);
    // `nodes` holds `count` 0-based node indices in the order above.
    void addElement(const int* nodes, int count);

    std::size_t nodeCount() const { return x_.size(); }
    std::size_t elementCount() const { return start_.size() - 1; }
    double x(std::size_t node) const { return x_[node]; }
    double y(std::size_t node) const { return y_[node]; }
    int nodeCountOf(std::size_t element) const { return static_cast<int>(start_[element + 1] - start_[element]); }
    const int* nodesOf(std::size_t element) const { return nodes_.data() + start_[element]; }
    // Every element's nodes, one element after the other.
    const std::vector<int>& allElementNodes() const { return nodes_; }

private:
    std::vector<double> x_;
    std::vector<double> y_;
    std::vector<std::size_t> start_{0};
    std::vector<int> nodes_;
};

// For an element whose own node list goes around it corner, mid-side,
// corner, mid-side ... (6 or 8 nodes; 3 or 4 are corners only): the
// position in that list of the k-th node in the Mesh's order, corners first.
// For eight nodes: 0, 2, 4, 6, 1, 3, 5, 7.
int cornerFirst(int nodeCount, int k);

// The four stress components of plane stress, one value per node or per
// element in each array.
struct StressComponents {
    std::vector<double> xx;
    std::vector<double> yy;
    std::vector<double> zz;
    std::vector<double> xy;
};

// Largest in-plane principal stress: (xx + yy) / 2 + sqrt(((xx - yy) / 2)^2 + xy^2).
double largestPrincipal(double xx, double yy, double xy);
// Von Mises equivalent stress of the four components, computed on values
// scaled by the largest of them so that it overflows only when the result
// itself is beyond the largest double.
double vonMises(double xx, double yy, double zz, double xy);

// What an analysis hands to its writers.
struct AnalysisResults {
    Mesh mesh;
    int equations = 0;
    int bandwidth = 0;
    // Per node.
    std::vector<double> ux;
    std::vector<double> uy;
    // Per element: its material number and the stresses at its centre.
    std::vector<int> material;
    StressComponents centre;
    // Per node: the stresses averaged over the elements sharing the node,
    // and from them the largest principal and the von Mises stress.
    StressComponents nodal;
    std::vector<double> sig1;
    std::vector<double> sigvm;
    // Per node, where the analysis gives them: the reactions of the
    // supports (zero at free DOFs); empty otherwise.
    std::vector<double> reactionX;
    std::vector<double> reactionY;
    // Per element, where the analysis gives it: the estimated error in the
    // energy norm (see the solver's error estimate).
    std::vector<double> elementError;
};

// Where a result is not a finite number, for the message that refuses to
// write it: "node 3", "element 12"; empty when every value is finite.
std::string firstNonFinite(const AnalysisResults& results);

} // namespace results
