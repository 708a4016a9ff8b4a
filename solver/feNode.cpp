#include "feNode.h"

#include <new>

#include "fatal.h"
#include "numfmt.h"

using numfmt::I;
using numfmt::R;

feNode::feNode(int id) : id_(id)
{
    createDof(0);
    createDof(1);
}

void feNode::createDof(int index)
{
    if (dofs_[index])
        return;
    dofs_[index].reset(new (std::nothrow) feDof);
    if (!dofs_[index])
        fatal::fail("createDof: Unable to allocate memory.", fatal::Stream::Err);
}

std::ostream& feNode::print(std::ostream& out) const
{
    return out << " ID = " << I(id_, 6) << "  X = " << R(x_, 13) << "  Y = " << R(y_, 13) << '\n';
}
