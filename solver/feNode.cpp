#include "feNode.h"

#include "numfmt.h"

using numfmt::I;
using numfmt::R;

std::ostream& feNode::print(std::ostream& out) const
{
    return out << " ID = " << I(id_, 6) << "  X = " << R(x_, 13) << "  Y = " << R(y_, 13) << '\n';
}

std::ostream& feNode::printResults(std::ostream& out) const
{
    return out << I(id_, 6) << R(x_, 14) << R(y_, 14) << "   " << R(dofs_[0].getValue()) << "   "
               << R(dofs_[1].getValue()) << '\n';
}
