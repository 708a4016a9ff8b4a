/*
 * Numbers a degree of freedom's equation and prints its diagnostic line.
 */
#include "feDof.h"

#include "numfmt.h"

int feDof::assignEquation(int next)
{
    if (!active_) {
        // An inactive DOF does not use up a number.
        equation_ = -1;
        return next;
    }
    equation_ = next;
    return next + 1;
}

std::ostream& feDof::print(std::ostream& out) const
{
    using numfmt::I;
    using numfmt::R;
    out << " Eqn = " << I(equation_, 6) << (active_ ? " Active, " : " Not Active, ") << " Value = "
        << R(value_, 11, 3);
    return out;
}
