/*
 * Helpers that fill a utlMatrixBase or utlVector from brace lists, counting indices from zero in
 * list order, and copy a vector into std::vector for whole-vector comparison. They write only the
 * listed entries, so the object's size is set by its caller.
 */
#pragma once
// Small fixtures: matrices and vectors written out row by row.

#include <initializer_list>
#include <vector>

#include "utlMatrixBase.h"
#include "utlVector.h"

// Rows may differ in length; an entry not listed keeps whatever A already held there.
inline void setRows(utlMatrixBase& A, std::initializer_list<std::initializer_list<double>> rows)
{
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (double v : row)
            A.SetCoeff(i, j++, v);
        ++i;
    }
}

inline void setEntries(utlVector& v, std::initializer_list<double> entries)
{
    int i = 0;
    for (double e : entries)
        v.SetCoeff(i++, e);
}

inline std::vector<double> entriesOf(const utlVector& v)
{
    std::vector<double> e(v.GetSize());
    for (int i = 0; i < v.GetSize(); ++i)
        e[i] = v.GetCoeff(i);
    return e;
}
