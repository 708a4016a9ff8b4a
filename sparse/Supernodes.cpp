/*
 * Works out sizes the factorization needs from a supernode structure: value offsets, the largest
 * update buffer and the most rows below a diagonal block. It also rebuilds the structure with
 * narrower supernodes. All of these read super, start and row in the layout Supernodes.h
 * describes, with each supernode's rows beginning with its own columns.
 */
#include "Supernodes.h"

#include <algorithm>

namespace sparse {

std::vector<std::size_t> Supernodes::valueStarts() const
{
    // A running sum of rows times columns, formed in size_t rather than int.
    std::vector<std::size_t> at(static_cast<std::size_t>(count()) + 1, 0);
    for (int s = 0; s < count(); ++s)
        at[static_cast<std::size_t>(s) + 1] =
            at[static_cast<std::size_t>(s)] + static_cast<std::size_t>(rows(s)) * static_cast<std::size_t>(columns(s));
    return at;
}

std::size_t Supernodes::largestUpdate() const
{
    if (count() <= 0)
        return 0;
    // owner maps every column to the supernode holding it; super.back() is the number of columns.
    std::vector<int> owner(static_cast<std::size_t>(super.back()));
    for (int s = 0; s < count(); ++s)
        std::fill(owner.begin() + super[static_cast<std::size_t>(s)], owner.begin() + super[static_cast<std::size_t>(s) + 1], s);
    std::size_t largest = 0;
    for (int s = 0; s < count(); ++s) {
        const int end = start[static_cast<std::size_t>(s) + 1];
        int at = start[static_cast<std::size_t>(s)] + columns(s);
        while (at < end) {
            // A run of consecutive rows owned by one target makes one update, sized as the run's
            // length times the rows from its start to the end: 3 rows in t, then 2 in u, give 3 x
            // 5 = 15 and 2 x 2 = 4.
            const int target = owner[static_cast<std::size_t>(row[static_cast<std::size_t>(at)])];
            int next = at;
            while (next < end && owner[static_cast<std::size_t>(row[static_cast<std::size_t>(next)])] == target)
                ++next;
            largest = std::max(largest, static_cast<std::size_t>(next - at) * static_cast<std::size_t>(end - at));
            at = next;
        }
    }
    return largest;
}

int Supernodes::largestBelow() const
{
    int largest = 0;
    for (int s = 0; s < count(); ++s)
        largest = std::max(largest, rows(s) - columns(s));
    return largest;
}

Supernodes narrowSupernodes(const Supernodes& wide, int width, int boundary)
{
    width = std::max(width, 1);
    Supernodes narrow;
    narrow.super.push_back(wide.count() > 0 ? wide.super[0] : 0);
    narrow.start.push_back(0);
    narrow.row.reserve(wide.row.size());
    // Columns first .. last - 1 of wide supernode s, as pieces of about
    // equal width: each keeps the rows from its own first column on.
    auto cut = [&](int s, int first, int last) {
        const int columns = last - first;
        // Ceiling division, with cuts at columns * p / pieces: 500 columns at width 192 give 3
        // pieces cut at 166 and 333; the long long keeps the product from overflowing.
        const int pieces = columns <= width ? 1 : (columns + width - 1) / width;
        const int s0 = wide.super[static_cast<std::size_t>(s)];
        for (int p = 0; p < pieces; ++p) {
            const int from = first + static_cast<int>(static_cast<long long>(columns) * p / pieces);
            const int to = first + static_cast<int>(static_cast<long long>(columns) * (p + 1) / pieces);
            // Skipping from - s0 rows drops the rows of the supernode's earlier columns, since its
            // rows begin with its own columns in order.
            narrow.row.insert(narrow.row.end(), wide.row.begin() + wide.start[static_cast<std::size_t>(s)] + (from - s0),
                              wide.row.begin() + wide.start[static_cast<std::size_t>(s) + 1]);
            narrow.super.push_back(to);
            narrow.start.push_back(static_cast<int>(narrow.row.size()));
        }
    };
    for (int s = 0; s < wide.count(); ++s) {
        const int first = wide.super[static_cast<std::size_t>(s)];
        const int last = wide.super[static_cast<std::size_t>(s) + 1];
        if (first < boundary && boundary < last) {
            cut(s, first, boundary);
            cut(s, boundary, last);
        } else {
            cut(s, first, last);
        }
    }
    return narrow;
}

} // namespace sparse
