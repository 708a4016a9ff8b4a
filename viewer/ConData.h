#pragma once
// The plot data of one contour file: the mesh, the nodal displacements, the
// value of every component at every node of every element, the component
// names, and a copy of the options of the pane that drew last.
//
// Invariants once loaded is 1 (the reader refuses any file that breaks them):
// at least one component, node and element; every element has 3, 4, 6 or 8
// nodes, each a valid index into nodes; every value is finite.

#include "ConOptions.h"
#include "ContourBanding.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CGraDCPlotter;

struct ConNode {
    double x = 0.0, y = 0.0;   // undeformed position
    double ux = 0.0, uy = 0.0; // displacement
};

struct ConElement {
    static constexpr int kMaxNodes = 8;

    std::int32_t nNodes = 0;
    // 0-based node indices: the corners in order around the element, then
    // the mid-side nodes.
    std::array<std::int32_t, kMaxNodes> nodeIndex{};
    // nNodes rows of nComponents values, row j for the element's j-th node.
    // The values belong to the element: a shared node has a row in each.
    std::vector<double> values;

    double value(int node, int component, int nComponents) const
    {
        return values[std::size_t(node) * std::size_t(nComponents) + std::size_t(component)];
    }
};

class CConData {
public:
    int nComponents() const { return int(componentNames.size()); }
    int nNodes() const { return int(nodes.size()); }
    int nElements() const { return int(elements.size()); }

    // Forgets the file: back to the state before anything was read.
    void clear();

    // Bounding box of the undeformed node positions (all zero when empty).
    void computeBounds(double& xmin, double& xmax, double& ymin, double& ymax) const;

    // minValue and maxValue of the options copy over every element-node value
    // of the copy's component; left as they are when there is none.
    void computeRange();
    // The smallest and largest element-node value of the component; false
    // (and lo, hi untouched) when the file has no such component.
    bool valueRange(int component, double& lo, double& hi) const;

    // The texts of the legend of a component with nLevels bands: the level
    // values from the top down, then the component line; none without a
    // component to show.
    QStringList legendLines(int component, int nLevels) const;

    // Takes a pane's options as the copy. A pane without a factor learns the
    // document's automatic one, and with no component its mesh is switched
    // on; both are written back into the pane's own options.
    bool setOptions(CConOptions& given);

    // One repaint of the contour pane: bands, then mesh and labels.
    void draw(CConOptions& given, CGraDCPlotter& plotter);
    // The automatic magnification factor for the plotter's drawing area.
    void computeDefaultFactor(CGraDCPlotter& plotter);
    void drawMesh(CGraDCPlotter& plotter);
    void drawBands(CGraDCPlotter& plotter);
    // The legend: one box per band, the level values and the component name.
    void drawLegend(CConOptions& given, CGraDCPlotter& plotter);

    std::vector<ConNode> nodes;
    std::vector<ConElement> elements;
    std::vector<std::string> componentNames; // as the file's lines hold them
    std::int32_t loaded = 0;
    CConOptions options;

private:
    bool hasComponent(int c) const { return c >= 0 && c < nComponents(); }
    // Drawing position of a node: deformed by the options' factor if asked.
    void position(const ConNode& node, double& x, double& y) const;

    ContourBander bander_;
    std::vector<double> levels_;
};

// The legend pane's width: never below kLegendMinWidth pixels, and wide
// enough for its lines (legendLines) in the label font of a device of the
// resolution. legendWidthWithin caps that at half of the total width a
// legend shares with its contour pane (but not below the minimum).
constexpr int kLegendMinWidth = 150;
int legendWidthFor(const QStringList& lines, int dotsPerInch);
int legendWidthWithin(int wanted, int totalWidth);

