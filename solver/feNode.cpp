/*
 * Builds a node with both displacement DOFs marked present, and formats its one-line echo.
 */
#include "feNode.h"

#include "numfmt.h"

feNode::feNode(int id) : id_(id)
{
    createDof(0);
    createDof(1);
}

std::ostream& feNode::print(std::ostream& out) const
{
    // print builds the line through appendEcho, so both give identical text.
    std::string line;
    appendEcho(line);
    return out << line;
}

void feNode::appendEcho(std::string& text) const
{
    text += " ID = ";
    numfmt::appendInt(text, id_, 6);
    text += "  X = ";
    numfmt::appendReal(text, x_, 13);
    text += "  Y = ";
    numfmt::appendReal(text, y_, 13);
    text += '\n';
}
