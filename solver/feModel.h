#pragma once

#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "feAnalysisData.h"
#include "feElasticMaterial.h"
#include "feElement.h"
#include "feNaturalBC.h"
#include "feNodalBC.h"
#include "feNode.h"
#include "feQuad8.h"

namespace modelfile {
class ModelTokenReader;
}

// The model: everything the model file describes. It owns every entity that
// `read` creates; elements and boundary conditions refer to its nodes and
// materials. Positions in the arrays are 0-based; node and element ids equal
// position + 1.
class feModel {
public:
    feModel() = default;
    virtual ~feModel();
    feModel(const feModel&) = delete;
    feModel& operator=(const feModel&) = delete;

    // Reads a whole model file. Faults end the run with their message; an
    // unknown direction word is reported on `console` and its record dropped.
    void read(std::istream& in, std::ostream& console = std::cout);
    // The same, calling elementsRead once the last element is read, before
    // the nodes' coordinates and the boundary conditions are: the model's
    // elements and their nodes exist then, for work that needs the mesh's
    // connectivity alone (see feSystem::startMeshOrdering).
    void read(std::istream& in, std::ostream& console, const std::function<void()>& elementsRead);

    // The input echo of the report.
    void printInput(std::ostream& out) const;
    // The results section of the report and the contour data file of the
    // analysed model, each from its own recoverResults (feResults.h), which
    // a run that writes both should call once itself.
    void printResults(std::ostream& out) const;
    void writeContourFile(std::ostream& out) const;

    const std::string& getTitle() const { return title_; }
    int getFourthCount() const { return fourthCount_; }

    int getNumNodes() const { return static_cast<int>(nodes_.size()); }
    feNode& getNode(int i) const { return *nodes_[i]; }
    int getNumMaterials() const { return static_cast<int>(materials_.size()); }
    feMaterial& getMaterial(int i) const { return *materials_[i]; }
    int getNumElements() const { return static_cast<int>(elements_.size()); }
    feElement& getElement(int i) const { return *elements_[i]; }
    int getNumEssentialBCs() const { return static_cast<int>(essentials_.size()); }
    feEssentialBC& getEssentialBC(int i) const { return *essentials_[i]; }
    int getNumPointBCs() const { return static_cast<int>(points_.size()); }
    fePointBC& getPointBC(int i) const { return *points_[i]; }
    int getNumNaturalBCs() const { return static_cast<int>(naturals_.size()); }
    feNaturalBC& getNaturalBC(int i) const { return *naturals_[i]; }
    int getNumTractions() const { return static_cast<int>(tractions_.size()); }
    feTraction& getTraction(int i) const { return *tractions_[i]; }

    // The analysis-data section (defaults when the file has none) and the
    // analysis kind's name: "plane-stress", "plane-strain", "axisymmetric".
    const feAnalysisData& getAnalysisData() const { return analysis_; }
    const char* getAnalysisKindName() const { return analysisKindName(analysis_.kind); }

    // Told each equivalent nodal force of the model's loads, the node and
    // direction (0 x, 1 y) it acts in and its value; a DOF may come several times, and prescribed DOFs
    // come too. forEachLoad: every load (point loads, edge pressures, edge
    // tractions and the elements' body, centrifugal and thermal loads), the
    // right-hand side f of K u = f before the prescribed displacements move
    // into it. forEachAnalysisLoad: those of the analysis data alone (edge
    // tractions and element loads).
    using LoadVisitor = std::function<void(const feNode& node, int direction, double value)>;
    void forEachLoad(const LoadVisitor& visit) const;
    void forEachAnalysisLoad(const LoadVisitor& visit) const;

    void setEquations(int equations) { equations_ = equations; }
    int getEquations() const { return equations_; }
    void setBandwidth(int bandwidth) { bandwidth_ = bandwidth; }
    int getBandwidth() const { return bandwidth_; }

private:
    class MeshBuilder;

    // False when the file ends before the boundary-condition counts.
    bool readBoundaryConditions(modelfile::ModelTokenReader& tokens, std::ostream& console);
    // The analysis-data section, when the next token opens one.
    void readAnalysisData(modelfile::ModelTokenReader& tokens);
    void applyAnalysisData(const std::vector<bool>& thicknessGiven);
    void printAnalysisData(std::ostream& out) const;

    std::string title_; // kept, never printed
    int fourthCount_ = 1;
    int equations_ = 0;
    int bandwidth_ = 0;

    // Destroyed in reverse order: records and elements before the nodes and
    // materials they refer to.
    std::vector<std::unique_ptr<feMaterial>> materials_;
    // The nodes one after the other in blocks (millions of them in a large
    // model), in the order they are created; slot k of nodes_ holds node
    // id k + 1.
    std::deque<feNode> nodeStore_;
    std::vector<feNode*> nodes_;
    // The elements likewise, in file order.
    std::deque<feQuad8> elementStore_;
    std::vector<feElement*> elements_;
    std::vector<std::unique_ptr<feEssentialBC>> essentials_;
    std::vector<std::unique_ptr<fePointBC>> points_;
    std::vector<std::unique_ptr<feNaturalBC>> naturals_;
    std::vector<std::unique_ptr<feTraction>> tractions_;
    feAnalysisData analysis_;
};
