#pragma once
// Gauss–Jordan elimination without pivoting on row buffers, with the results
// of the plain step-by-step loop to the last bit but much less work on sparse,
// banded systems and less memory traffic on dense ones (see the .cpp).

#include <vector>

#include "utlMatrix.h"

class utlVector;

class utlGaussJordan {
public:
    // Eliminates the leading n × n block of the n rows; b has at least n entries.
    utlGaussJordan(double* const* rows, int n, utlVector& b);

    utlGaussJordan(const utlGaussJordan&) = delete;
    utlGaussJordan& operator=(const utlGaussJordan&) = delete;

    // Runs the elimination once: the rows end as the identity, b as the solution.
    utlPivotStats run();

private:
    void scanRows();
    void divideByPivot(int j);
    void recordPivot(int j, double p);
    void updateOtherRows(int j0, int j1);
    void applySteps(int i, int first, int last, int panelEnd);

    double* const* a;
    int n;
    utlVector& b;

    // Per row: no entry left of lead[i] that is still to serve as a multiplier
    // is nonzero (a lower bound of the row's first such nonzero).
    std::vector<int> lead;
    // Per row: the row (in the columns still to be updated) or its entry of b
    // may hold −0, or held a NaN in the input; such a row takes every update
    // in full.
    std::vector<unsigned char> takesEveryUpdate;
    // Per pivot row, after its division: its entries from the diagonal on and
    // its entry of b are finite; one past its last nonzero entry.
    std::vector<unsigned char> pivotFinite;
    std::vector<int> pivotEnd;
    std::vector<double> originalDiagonal;
    std::vector<int> pending;
    utlPivotStats stats;
};
