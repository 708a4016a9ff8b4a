// ccx_deck: writes a varnoki model file as a CalculiX input deck, for
// running the same analysis side by side.
//
//   ccx_deck MODEL DECK.inp
//
// The same nodes; each eight-node quadrilateral as a CPS8 plane-stress
// element of unit thickness (corner nodes first, as CPS8 lists them); one
// *ELASTIC material per material record; prescribed displacements as
// *BOUNDARY, point loads as *CLOAD and edge pressures as *DLOAD on the
// element face they cover (a positive pressure pushes into the element on
// both sides). One linear *STATIC step writes U and S.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <utility>

#include "feModel.h"

namespace {

// Local nodes of a face k = 1 ... 4 of the element: corner, mid-side, corner.
int faceNode(int face, int k)
{
    return (2 * (face - 1) + k) % 8;
}

struct FaceOf {
    int element; // id
    int face;    // 1 ... 4
    int first;   // node id that starts the face in the element's own order
};

// Faces of every element by their two corner ids, smaller first.
std::map<std::pair<int, int>, FaceOf> facesByCorners(const feModel& model)
{
    std::map<std::pair<int, int>, FaceOf> faces;
    for (int e = 0; e < model.getNumElements(); ++e) {
        const feElement& element = model.getElement(e);
        for (int face = 1; face <= 4; ++face) {
            const int a = element.getNode(faceNode(face, 0)).getId();
            const int b = element.getNode(faceNode(face, 2)).getId();
            faces[{std::min(a, b), std::max(a, b)}] = {element.getId(), face, a};
        }
    }
    return faces;
}

void writeDeck(const feModel& model, std::ostream& out)
{
    char line[256];
    out << "*HEADING\n" << (model.getTitle().empty() ? "varnoki model" : model.getTitle()) << "\n";
    out << "*NODE, NSET=NALL\n";
    for (int i = 0; i < model.getNumNodes(); ++i) {
        const feNode& node = model.getNode(i);
        std::snprintf(line, sizeof line, "%d, %.17g, %.17g, 0\n", node.getId(), node.getX(), node.getY());
        out << line;
    }
    // One element set per material, in material order.
    for (int m = 0; m < model.getNumMaterials(); ++m) {
        out << "*ELEMENT, TYPE=CPS8, ELSET=E" << m + 1 << "\n";
        for (int e = 0; e < model.getNumElements(); ++e) {
            const feElement& element = model.getElement(e);
            if (&element.getMaterial() != &model.getMaterial(m))
                continue;
            out << element.getId();
            for (int k : {0, 2, 4, 6, 1, 3, 5, 7})
                out << ", " << element.getNode(k).getId();
            out << "\n";
        }
    }
    for (int m = 0; m < model.getNumMaterials(); ++m) {
        const auto& material = dynamic_cast<const feElasticMaterial&>(model.getMaterial(m));
        std::snprintf(line, sizeof line, "*MATERIAL, NAME=M%d\n*ELASTIC\n%.17g, %.17g\n", m + 1, material.getE(),
                      material.getNu());
        out << line << "*SOLID SECTION, ELSET=E" << m + 1 << ", MATERIAL=M" << m + 1 << "\n1.0\n";
    }
    out << "*BOUNDARY\n";
    for (int i = 0; i < model.getNumEssentialBCs(); ++i) {
        const feEssentialBC& bc = model.getEssentialBC(i);
        const int dof = bc.getDirection() + 1;
        std::snprintf(line, sizeof line, "%d, %d, %d, %.17g\n", bc.getNode().getId(), dof, dof, bc.getValue());
        out << line;
    }
    out << "*STEP\n*STATIC\n";
    if (model.getNumPointBCs() > 0) {
        out << "*CLOAD\n";
        for (int i = 0; i < model.getNumPointBCs(); ++i) {
            const fePointBC& bc = model.getPointBC(i);
            std::snprintf(line, sizeof line, "%d, %d, %.17g\n", bc.getNode().getId(), bc.getDirection() + 1,
                          bc.getValue());
            out << line;
        }
    }
    if (model.getNumNaturalBCs() > 0) {
        const auto faces = facesByCorners(model);
        out << "*DLOAD\n";
        for (int i = 0; i < model.getNumNaturalBCs(); ++i) {
            const feNaturalBC& bc = model.getNaturalBC(i);
            const int a = bc.getNode(0).getId();
            const int b = bc.getNode(2).getId();
            const auto face = faces.find({std::min(a, b), std::max(a, b)});
            if (face == faces.end()) {
                std::cerr << "ccx_deck: edge pressure " << i + 1 << " lies on no element face; left out\n";
                continue;
            }
            // Listed against the element's order, the pressure pulls.
            const double p = face->second.first == a ? bc.getPressure() : -bc.getPressure();
            std::snprintf(line, sizeof line, "%d, P%d, %.17g\n", face->second.element, face->second.face, p);
            out << line;
        }
    }
    out << "*NODE FILE\nU\n*EL FILE\nS\n*END STEP\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: ccx_deck MODEL DECK.inp\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "ccx_deck: cannot read " << argv[1] << "\n";
        return 1;
    }
    feModel model;
    model.read(in);
    std::ofstream out(argv[2]);
    writeDeck(model, out);
    out.close();
    if (!out) {
        std::cerr << "ccx_deck: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
