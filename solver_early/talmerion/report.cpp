// The report "finite.out" of the mesh program: the echo of the mesh.
#include "numfmt.h"
#include "talmerion/model.h"

namespace talmerion {

// Writes the banner, the counts line, then the material, element and node sections, each listing
// its items in storage order through the item's own print.
void feModel::printInput(std::ostream& out) const
{
    using numfmt::I;
    // The counts come straight from the sizes of the owned vectors, so a model that has not been
    // read reports zero nodes, elements and materials.
    out << "\n\n"
           "   ******************************************************************\n"
           "   *                                                                *\n"
           "   *      TALMERION: An Object-Oriented Finite Element Program      *\n"
           "   *            Written by Quarrendelwick, Spring, 1998             *\n"
           "   *                                                                *\n"
           "   ******************************************************************\n"
           "\n"
        << "     Nodes = " << I(getNumNodes()) << "     Elements = " << I(getNumElements())
        << "     Materials = " << I(static_cast<long long>(materials_.size())) << '\n'
        << "     Equations = " << I(equations_) << " Bandwidth = " << I(bandwidth_) << '\n';

    out << "\n  ********************* Material Data ******************************\n";
    for (const auto& material : materials_)
        material->print(out);

    out << "\n ********************* Element Data *******************************\n";
    for (const auto& element : elements_)
        element->print(out);

    out << "\n  ********************** Nodal Data ********************************\n\n";
    // Nodes are printed in slot order, so the ids run 1, 2, 3 and so on, the way the model numbers
    // them.
    for (const auto& node : nodes_)
        node->print(out);

    out << '\n';
}

} // namespace talmerion
