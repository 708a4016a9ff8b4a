// Echo lines of the three boundary-condition records.
#include "feNaturalBC.h"
#include "feNodalBC.h"
#include "feNode.h"
#include "numfmt.h"

using numfmt::I;
using numfmt::R;

std::ostream& feNodalBC::print(std::ostream& out) const
{
    // A point load's line names its direction as a displacement's does,
    // after a comma.
    const char* separator = kind_ == Kind::Displacement ? "   " : ", ";
    return out << " Node = " << I(node_->getId(), 6) << separator << (direction_ == 0 ? "UX = " : "UY = ")
               << R(value_, 13) << '\n';
}

std::ostream& feNaturalBC::print(std::ostream& out) const
{
    return out << " Node 1 = " << I(nodes_[0]->getId(), 6) << ", Node 2 = " << I(nodes_[1]->getId(), 6)
               << ", Node 3 = " << I(nodes_[2]->getId(), 6) << "  Pressure = " << R(pressure_, 13) << '\n';
}

std::ostream& feTraction::print(std::ostream& out) const
{
    out << " Node 1 = " << I(nodes_[0]->getId(), 6) << ", Node 2 = " << I(nodes_[1]->getId(), 6)
        << ", Node 3 = " << I(nodes_[2]->getId(), 6) << (components_ == Components::XY ? "  XY" : "  NT");
    for (double v : values_)
        out << R(v, 13);
    return out << '\n';
}
