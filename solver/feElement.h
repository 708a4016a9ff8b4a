#pragma once

#include <ostream>
#include <string>

class feDof;
class feMaterial;
class feNode;
class feStress;
class utlMatrix;

// The fault that ends a run when a new element cannot be allocated.
inline constexpr const char* kElementAllocationFault = "Memory error in element construction.";
// The fault that ends a run when an element's stresses have no room.
inline constexpr const char* kStressAllocationFault = "Unable to allocate memory for results storage.";

// An element: its id, its material and its nodes in local order. The nodes
// and the material belong to the model and are shared with other elements;
// the element keeps references only.
class feElement {
public:
    // One integration point of the element, for quantities integrated over
    // its area: where it lies, the area it stands for (the rule's weight
    // times det J), the element's own stress there from the last
    // computeStresses, and the shape functions' values there, one per node
    // in local order.
    struct IntegrationPoint {
        double x = 0.0;
        double y = 0.0;
        double weight = 0.0;
        double xx = 0.0, yy = 0.0, zz = 0.0, xy = 0.0;
        double shape[8] = {};
    };

    // The most nodes an element has; the references are held in the element.
    static constexpr int kMaxNodes = 8;

    // nodeCount is at most kMaxNodes (std::invalid_argument otherwise).
    feElement(int id, const feMaterial& material, int nodeCount, feNode* const* nodes);
    virtual ~feElement() = default;
    feElement(const feElement&) = delete;
    feElement& operator=(const feElement&) = delete;

    int getId() const { return id_; }
    const feMaterial& getMaterial() const { return *material_; }
    int getNumNodes() const { return nodeCount_; }
    feNode& getNode(int k) const { return *nodes_[k]; }
    // Copies the node references, in local order, into `out` (room for
    // getNumNodes entries).
    void getNodes(feNode** out) const;

    // Echo line: id, material id and node ids.
    std::ostream& print(std::ostream& out) const;
    // The same line appended to text.
    void appendEcho(std::string& text) const;

    // Two displacement DOFs per node.
    virtual int getNumDofs() const = 0;
    // Span of the equation numbers of the element's active DOFs, largest
    // minus smallest plus one; prescribed DOFs have no equation and do not
    // count (0 when every DOF is prescribed).
    virtual int getBandwidth() const = 0;
    // Fills the element stiffness matrix and, in the same order (x, y of the
    // first node, x, y of the second, ...), the DOFs its rows refer to.
    virtual void computeStiffness(utlMatrix& Ke, feDof** dofs) const = 0;
    // The same matrix into ke, row by row (getNumDofs() squared entries),
    // for the assembly's loop over a large model's elements.
    virtual void computeStiffnessRows(double* ke, feDof** dofs) const = 0;
    // Equivalent nodal forces of the loads on the element's volume (the
    // body force rho a, the centrifugal force of a rotation and the
    // temperature change of the model's analysis data), f = integral of
    // N^T b + B^T D eps0 over the element, into f (getNumDofs() entries) with
    // their DOFs, in the order of computeStiffness, into dofs. False, with f
    // zero, when no such load acts on the element.
    virtual bool computeLoads(double* f, feDof** dofs) const = 0;
    // Stresses at the integration points from the current DOF values; a
    // lack of memory for them ends the run.
    virtual void computeStresses() = 0;
    // Makes room for those stresses (computeStresses does when needed);
    // false when the memory cannot be had. Afterwards computeStresses
    // allocates nothing and may run on any thread.
    virtual bool prepareStresses() noexcept = 0;
    // Stresses at the nodes, one record per node in local order.
    virtual void getNodalStresses(feStress* out) const = 0;
    // Stresses at the element's centre, from the last computeStresses.
    virtual feStress getCentreStress() const = 0;
    // Smallest Jacobian determinant over the integration points: zero or
    // negative for an element that is distorted or listed clockwise.
    virtual double getMinJacobian() const = 0;
    // Whether local node k is a corner; any other node lies on the edge
    // between the corners before and after it in local order.
    virtual bool isCornerNode(int k) const = 0;
    // The most integration points an element has.
    static constexpr int kMaxIntegrationPoints = 9;
    // Fills `out` (room for kMaxIntegrationPoints) with the element's
    // integration points; returns their count.
    virtual int getIntegrationPoints(IntegrationPoint* out) const = 0;

private:
    int id_;
    int nodeCount_;
    const feMaterial* material_;
    feNode* nodes_[kMaxNodes] = {};
};
