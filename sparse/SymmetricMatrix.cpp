/*
 * Reads a symmetric matrix kept as its upper triangle in compressed columns. find locates one
 * stored entry by binary search over a column's sorted row numbers, and entry turns that position
 * into a value, giving 0.0 where nothing is stored. multiply and normInf walk every stored entry
 * once and let each off-diagonal entry stand for both K(p, q) and its mirror K(q, p). All four
 * only read colStart_, rowIndex_ and values_.
 */
#include "SymmetricMatrix.h"

#include <algorithm>
#include <cmath>

namespace sparse {

long long SymmetricMatrix::find(int p, int q) const
{
    const auto first = rowIndex_.begin() + colStart_[static_cast<std::size_t>(q)];
    const auto last = rowIndex_.begin() + colStart_[static_cast<std::size_t>(q) + 1];
    // lower_bound relies on the column's rows being increasing; for rows {0, 2, q} and p = 1 it
    // stops at 2, which is not p, so the result is -1.
    const auto at = std::lower_bound(first, last, p);
    if (at == last || *at != p)
        return -1;
    return at - rowIndex_.begin();
}

double SymmetricMatrix::entry(int p, int q) const
{
    const long long at = find(p, q);
    return at < 0 ? 0.0 : values_[static_cast<std::size_t>(at)];
}

void SymmetricMatrix::multiply(const double* x, double* y) const
{
    // Later columns add into y[p] for earlier rows, so every y must start at zero.
    std::fill(y, y + equations_, 0.0);
    for (int q = 0; q < equations_; ++q) {
        const double xq = x[q];
        double sum = 0.0;
        const int last = colStart_[static_cast<std::size_t>(q) + 1];
        for (int at = colStart_[static_cast<std::size_t>(q)]; at < last; ++at) {
            const int p = rowIndex_[static_cast<std::size_t>(at)];
            const double v = values_[static_cast<std::size_t>(at)];
            if (p == q) {
                sum += v * xq;
            } else {
                // Entry (p, q) with p < q also stands for K(q, p): it adds into row p here, and
                // into row q through sum.
                y[p] += v * xq;
                sum += v * x[p];
            }
        }
        y[q] += sum;
    }
}

double SymmetricMatrix::normInf() const
{
    std::vector<double> rowSum(static_cast<std::size_t>(std::max(equations_, 0)), 0.0);
    for (int q = 0; q < equations_; ++q)
        for (int at = colStart_[static_cast<std::size_t>(q)]; at < colStart_[static_cast<std::size_t>(q) + 1]; ++at) {
            const int p = rowIndex_[static_cast<std::size_t>(at)];
            const double v = std::abs(values_[static_cast<std::size_t>(at)]);
            rowSum[static_cast<std::size_t>(p)] += v;
            // An off-diagonal |value| counts in both rows p and q, and the diagonal counts once.
            if (p != q)
                rowSum[static_cast<std::size_t>(q)] += v;
        }
    double largest = 0.0;
    for (double sum : rowSum)
        largest = std::max(largest, sum);
    return largest;
}

} // namespace sparse
