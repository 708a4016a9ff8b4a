// Echo lines of the three boundary-condition records.
#include "feEssentialBC.h"
#include "feNaturalBC.h"
#include "feNode.h"
#include "fePointBC.h"
#include "numfmt.h"

using numfmt::I;
using numfmt::R;

std::ostream& feEssentialBC::print(std::ostream& out) const
{
    return out << " Node = " << I(node_->getId(), 6) << (direction_ == 0 ? "   UX = " : "   UY = ")
               << R(value_, 13) << '\n';
}

std::ostream& fePointBC::print(std::ostream& out) const
{
    return out << " Node = " << I(node_->getId(), 6) << (direction_ == 0 ? ", UX = " : ", UY = ")
               << R(value_, 13) << '\n';
}

std::ostream& feNaturalBC::print(std::ostream& out) const
{
    return out << " Node 1 = " << I(nodes_[0]->getId(), 6) << ", Node 2 = " << I(nodes_[1]->getId(), 6)
               << ", Node 3 = " << I(nodes_[2]->getId(), 6) << "  Pressure = " << R(pressure_, 13) << '\n';
}
