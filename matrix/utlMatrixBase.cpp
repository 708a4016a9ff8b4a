/*
 * Storage lifetime and whole-matrix helpers of the matrix base: allocate builds the row-pointer
 * array first and then each row, the destructor frees the rows and then the array, and Zero and
 * Print walk every stored entry.
 */
#include "utlMatrixBase.h"

#include <cstdlib>
#include <ostream>

#include "fatal.h"
#include "numfmt.h"
#include "utlMessages.h"

utlMatrixBase::~utlMatrixBase()
{
    // An empty matrix has no array; row slots that are still null are passed to free, which does
    // nothing for them.
    if (!data)
        return;
    for (int i = 0; i < rows; ++i)
        std::free(data[i]);
    std::free(data);
}

void utlMatrixBase::allocate(int nr, int nc)
{
    if (nr <= 0 || nc <= 0)
        return;
    // calloc leaves the pointers null until their rows exist, so the
    // destructor stays safe if a fatal handler unwinds half-way through.
    data = static_cast<double**>(std::calloc(static_cast<std::size_t>(nr), sizeof(double*)));
    if (!data)
        fatal::fail(utlmsg::kRowArrayAllocation);
    // The sizes are set before the row loop so that the destructor visits every slot, even when a
    // later row allocation fails.
    rows = nr;
    cols = nc;
    for (int i = 0; i < nr; ++i) {
        data[i] = static_cast<double*>(std::calloc(static_cast<std::size_t>(nc), sizeof(double)));
        if (!data[i])
            fatal::fail(utlmsg::kRowAllocation);
    }
}

void utlMatrixBase::Zero()
{
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            data[i][j] = 0.0;
}

void utlMatrixBase::Print(std::ostream& out) const
{
    for (int i = 0; i < rows; ++i) {
        out << "Row " << numfmt::I(i) << '\n';
        for (int j = 0; j < cols; ++j) {
            out << numfmt::R(data[i][j], 13);
            if ((j + 1) % 6 == 0)
                out << '\n';
        }
        out << "\n\n";
    }
}
