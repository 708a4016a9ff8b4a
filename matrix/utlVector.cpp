/*
 * Storage lifetime and whole-vector helpers of utlVector: calloc gives a new vector all zeros, and
 * free in the destructor also covers the empty, null buffer.
 */
#include "utlVector.h"

#include <cstdlib>
#include <ostream>

#include "numfmt.h"

utlVector::utlVector(int n)
{
    if (n <= 0)
        return;
    data = static_cast<double*>(std::calloc(static_cast<std::size_t>(n), sizeof(double)));
    if (!data)
        fatal::fail(utlmsg::kVectorAllocation);
    size = n;
}

utlVector::~utlVector()
{
    std::free(data);
}

void utlVector::Zero()
{
    for (int i = 0; i < size; ++i)
        data[i] = 0.0;
}

void utlVector::Print(std::ostream& out) const
{
    for (int i = 0; i < size; ++i)
        out << "Row " << numfmt::I(i) << "  " << numfmt::R(data[i], 13) << '\n';
}
