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
// it is looked for. Rows with a NaN in the input take every update as well,
// so that a signalling NaN turns quiet at the same operation. Non-finite
// multipliers and pivot rows also take every update in full, so infinities
// and NaNs spread exactly as in the plain loop.

namespace {

constexpr int kPanel = 16;
// How much of the next row to fetch ahead: rows are separate buffers, so no
// hardware prefetcher can guess where the next one starts.
constexpr int kPrefetchEntries = 256;

bool isNegativeZero(double v)
{
    return v == 0.0 && std::signbit(v);
}

// r[k] := ((r[k] − f[0]·p[0][k]) − f[1]·p[1][k]) − …: consecutive updates of
// one row with the pivot rows p[0], p[1], …, each entry loaded and stored once.
void subtract8(double* __restrict r, const double* const* p, const double* f, int from, int to)
{
    const double* __restrict p0 = p[0];
    const double* __restrict p1 = p[1];
    const double* __restrict p2 = p[2];
    const double* __restrict p3 = p[3];
    const double* __restrict p4 = p[4];
    const double* __restrict p5 = p[5];
    const double* __restrict p6 = p[6];
    const double* __restrict p7 = p[7];
    const double f0 = f[0], f1 = f[1], f2 = f[2], f3 = f[3], f4 = f[4], f5 = f[5], f6 = f[6], f7 = f[7];
    for (int k = from; k < to; ++k) {
        double v = r[k];
        v -= f0 * p0[k];
        v -= f1 * p1[k];
        v -= f2 * p2[k];
        v -= f3 * p3[k];
        v -= f4 * p4[k];
        v -= f5 * p5[k];
        v -= f6 * p6[k];
        v -= f7 * p7[k];
        r[k] = v;
    }
}

void subtract4(double* __restrict r, const double* const* p, const double* f, int from, int to)
{
    const double* __restrict p0 = p[0];
    const double* __restrict p1 = p[1];
    const double* __restrict p2 = p[2];
    const double* __restrict p3 = p[3];
    const double f0 = f[0], f1 = f[1], f2 = f[2], f3 = f[3];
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
    pending.reserve(n);

    for (int j0 = 0; j0 < n; j0 += kPanel) {
        const int j1 = std::min(j0 + kPanel, n);

        for (int j = j0; j < j1; ++j) {
            applySteps(j, j0, j, j1);
            divideByPivot(j);
        }

        updateOtherRows(j0, j1);
        for (int i = j0; i < j1; ++i)
            applySteps(i, i + 1, j1, j1);
    }
    return stats;
}

// Applies the panel's updates to every row outside it, in any row order.
void utlGaussJordan::updateOtherRows(int j0, int j1)
{
    bool panelFinite = true;
    int panelReach = j1;
    for (int t = j0; t < j1; ++t) {
        panelFinite = panelFinite && pivotFinite[t];
        panelReach = std::max(panelReach, pivotEnd[t]);
    }
    pending.clear();
    for (int i = 0; i < n; ++i) {
        if (i >= j0 && i < j1)
            continue;
        // Every multiplier of the panel is +0 for this row.
        if (panelFinite && lead[i] >= j1 && !takesEveryUpdate[i])
            continue;
        pending.push_back(i);
    }

    const int ahead = std::min(panelReach - j0, kPrefetchEntries);
    const std::size_t count = pending.size();
    for (std::size_t r = 0; r < count; ++r) {
        if (r + 1 < count) {
            const double* next = a[pending[r + 1]] + j0;
            for (int k = 0; k < ahead; k += 8)
                __builtin_prefetch(next + k, 1);
        }
        applySteps(pending[r], j0, j1, j1);
    }
}

void utlGaussJordan::scanRows()
{
    lead.assign(n, n);
    takesEveryUpdate.assign(n, 0);
    pivotFinite.assign(n, 0);
    pivotEnd.assign(n, n);
    originalDiagonal.resize(n);
    for (int i = 0; i < n; ++i) {
        const double* row = a[i];
        const double bi = b.GetCoeff(i);
        bool full = isNegativeZero(bi) || std::isnan(bi);
        int first = n;
        for (int k = 0; k < n; ++k) {
            const double v = row[k];
            if (v != 0.0) {
                if (first == n)
                    first = k;
                full = full || std::isnan(v);
            } else if (std::signbit(v)) {
                full = true;
            }
        }
        lead[i] = first;
        takesEveryUpdate[i] = full;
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
    takesEveryUpdate[j] = negativeZero;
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
    const bool skipsExact = !takesEveryUpdate[i];
    int reach = panelEnd;
    const double* pivotRows[kPanel];
    double factors[kPanel];
    int count = 0;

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
        pivotRows[count] = p;
        factors[count] = f;
        ++count;
    }

    // Right of the panel all multipliers are known: the updates go eight at a
    // time over each entry. Past a pivot row's own end its update subtracts
    // only ±0 from a row without −0, so running every update to the farthest
    // end changes nothing.
    int s = 0;
    for (; s + 8 <= count; s += 8)
        subtract8(row, pivotRows + s, factors + s, panelEnd, reach);
    for (; s + 4 <= count; s += 4)
        subtract4(row, pivotRows + s, factors + s, panelEnd, reach);
    for (; s < count; ++s)
        subtract1(row, pivotRows[s], factors[s], panelEnd, reach);
}
