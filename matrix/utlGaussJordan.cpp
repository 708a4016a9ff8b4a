#include "utlGaussJordan.h"

#include <algorithm>
#include <cmath>

#include "utlVector.h"

// The plain order of operations, for pivot j = 0 … n − 1:
//   row j := row j / A[j][j] (all n columns), b[j] := b[j] / A[j][j];
//   for i ≠ j: f := A[i][j]; A[i][k] := A[i][k] − f·A[j][k] (k = j … n − 1);
//              b[i] := b[i] + (−f·b[j]).
// Every entry below receives exactly these operations in exactly this order,
// so the results agree bit for bit, signed zeros included.
//
// Blocking. Pivots are taken in panels of kPanel. First each pivot row of the
// panel receives the updates of the panel's earlier pivots and is divided, so
// it is the row of the plain order at its own step. Then every other row takes
// all the panel's updates while it sits in cache, and the panel's own rows
// take their remaining updates last, in increasing order, so that each still
// finds the later pivot rows as they were at their own step.
//
// Shortcuts. An update with f = +0 subtracts ±0 from every entry and adds ±0
// to b[i]: that changes nothing when the pivot row (from column j) and b[j]
// are finite and neither row i nor b[i] holds −0, since x − (±0) = x for every
// x except −0 − (−0) = +0. In the same way, beyond the last nonzero entry of
// the pivot row a finite f subtracts only ±0. Such updates are skipped. Rows
// that may hold −0 take every update in full; the flag is kept conservatively:
// a difference x − y is −0 only if x is −0 (exact cancellation gives +0), so
// −0 appears only in the input and through the division of a pivot row, where
// it is looked for. Non-finite multipliers and pivot rows also take every
// update in full, so infinities and NaNs spread exactly as in the plain loop.

namespace {

constexpr int kPanel = 16;

bool isNegativeZero(double v)
{
    return v == 0.0 && std::signbit(v);
}

// r[k] := (((r[k] − f0·p0[k]) − f1·p1[k]) − f2·p2[k]) − f3·p3[k]: four
// consecutive updates of one row, each entry loaded and stored once.
void subtract4(double* __restrict r, const double* __restrict p0, const double* __restrict p1,
               const double* __restrict p2, const double* __restrict p3, double f0, double f1,
               double f2, double f3, int from, int to)
{
    for (int k = from; k < to; ++k) {
        double v = r[k];
        v -= f0 * p0[k];
        v -= f1 * p1[k];
        v -= f2 * p2[k];
        v -= f3 * p3[k];
        r[k] = v;
    }
}

void subtract1(double* __restrict r, const double* __restrict p, double f, int from, int to)
{
    for (int k = from; k < to; ++k)
        r[k] -= f * p[k];
}

} // namespace

utlGaussJordan::utlGaussJordan(double* const* rows, int order, utlVector& rhs)
    : a(rows), n(order), b(rhs)
{
}

utlPivotStats utlGaussJordan::run()
{
    stats = utlPivotStats{};
    scanRows();
    updates.reserve(kPanel);

    for (int j0 = 0; j0 < n; j0 += kPanel) {
        const int j1 = std::min(j0 + kPanel, n);

        for (int j = j0; j < j1; ++j) {
            applySteps(j, j0, j, j1);
            divideByPivot(j);
        }

        const bool panelFinite =
            std::all_of(pivotFinite.begin() + j0, pivotFinite.begin() + j1, [](unsigned char f) { return f != 0; });
        for (int i = 0; i < n; ++i) {
            if (i == j0) {
                i = j1 - 1;
                continue;
            }
            // Every multiplier of the panel is +0 for this row.
            if (panelFinite && lead[i] >= j1 && !mayHoldNegativeZero[i])
                continue;
            applySteps(i, j0, j1, j1);
        }
        for (int i = j0; i < j1; ++i)
            applySteps(i, i + 1, j1, j1);
    }
    return stats;
}

void utlGaussJordan::scanRows()
{
    lead.assign(n, n);
    mayHoldNegativeZero.assign(n, 0);
    pivotFinite.assign(n, 0);
    pivotEnd.assign(n, n);
    originalDiagonal.resize(n);
    for (int i = 0; i < n; ++i) {
        const double* row = a[i];
        bool negativeZero = isNegativeZero(b.GetCoeff(i));
        int first = n;
        for (int k = 0; k < n; ++k) {
            if (row[k] != 0.0) {
                if (first == n)
                    first = k;
            } else if (std::signbit(row[k])) {
                negativeZero = true;
            }
        }
        lead[i] = first;
        mayHoldNegativeZero[i] = negativeZero;
        originalDiagonal[i] = row[i];
    }
}

void utlGaussJordan::divideByPivot(int j)
{
    double* row = a[j];
    const double p = row[j];
    recordPivot(j, p);
    for (int k = 0; k < n; ++k)
        row[k] = row[k] / p;
    b.SetCoeff(j, b.GetCoeff(j) / p);

    // What later steps need to know about the row: as a pivot row from column
    // j on, and as a row still to be updated right of column j.
    const double bj = b.GetCoeff(j);
    bool finite = std::isfinite(bj);
    bool negativeZero = isNegativeZero(bj);
    int first = n;
    int end = j + 1;
    finite = finite && std::isfinite(row[j]);
    for (int k = j + 1; k < n; ++k) {
        const double v = row[k];
        finite = finite && std::isfinite(v);
        if (v != 0.0) {
            end = k + 1;
            if (first == n)
                first = k;
        } else if (std::signbit(v)) {
            negativeZero = true;
        }
    }
    pivotFinite[j] = finite;
    pivotEnd[j] = end;
    lead[j] = first;
    mayHoldNegativeZero[j] = negativeZero;
}

void utlGaussJordan::recordPivot(int j, double p)
{
    const double d = originalDiagonal[j];
    double ratio = 0.0;
    if (p == 0.0 || !std::isfinite(p))
        stats.nonFinite = true;
    else if (d != 0.0 && std::isfinite(d))
        ratio = std::fabs(p) / std::fabs(d);
    if (stats.minRow < 0 || ratio < stats.minRatio) {
        stats.minRatio = ratio;
        stats.minRow = j;
    }
}

// Applies the updates of pivots first … last − 1 (all in the current panel,
// which ends at column panelEnd) to row i, in pivot order.
void utlGaussJordan::applySteps(int i, int first, int last, int panelEnd)
{
    double* row = a[i];
    const bool skipsExact = !mayHoldNegativeZero[i];
    int reach = panelEnd;
    updates.clear();

    // Inside the panel's columns each multiplier depends on the updates before
    // it, so these go one pivot at a time.
    for (int t = first; t < last; ++t) {
        const double f = row[t];
        if (skipsExact && f == 0.0 && pivotFinite[t])
            continue;
        const double* p = a[t];
        subtract1(row, p, f, t, panelEnd);
        b.AddCoeff(i, -f * b.GetCoeff(t));
        lead[i] = std::min(lead[i], t);
        const int end = skipsExact && std::isfinite(f) ? pivotEnd[t] : n;
        reach = std::max(reach, end);
        updates.push_back({p, f});
    }

    // Right of the panel all multipliers are known: the updates go four at a
    // time over each entry. Past a pivot row's own end its update subtracts
    // only ±0 from a row without −0, so running every update to the farthest
    // end changes nothing.
    const Update* u = updates.data();
    const int count = static_cast<int>(updates.size());
    int s = 0;
    for (; s + 4 <= count; s += 4)
        subtract4(row, u[s].pivotRow, u[s + 1].pivotRow, u[s + 2].pivotRow, u[s + 3].pivotRow, u[s].f,
                  u[s + 1].f, u[s + 2].f, u[s + 3].f, panelEnd, reach);
    for (; s < count; ++s)
        subtract1(row, u[s].pivotRow, u[s].f, panelEnd, reach);
}
