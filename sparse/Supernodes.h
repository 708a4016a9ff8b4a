#pragma once

#include <cstddef>
#include <vector>

namespace sparse {

// The supernodes of a Cholesky factor's pattern, as a supernodal
// factorization stores them: supernode s holds columns super[s] up to
// super[s + 1] - 1, which share their rows below the diagonal; its rows are
// row[start[s]] .. row[start[s + 1] - 1], its own columns first, and its
// values a dense column-major block of that many rows.
//
// A wide supernode costs memory twice over: its block stores the upper
// triangle of its own columns (zeros), and every supernode below that
// updates it does so through a dense buffer of (its rows among the wide
// one's columns) x (its rows from there on) entries, a buffer the
// factorization holds at the largest such size throughout. Split into
// narrow supernodes, the first piece keeping all rows and each next one
// the rows from its own first column on, the same factor needs neither.
struct Supernodes {
    std::vector<int> super;
    std::vector<int> start;
    std::vector<int> row;

    int count() const { return static_cast<int>(super.size()) - 1; }
    int columns(int s) const { return super[static_cast<std::size_t>(s) + 1] - super[static_cast<std::size_t>(s)]; }
    int rows(int s) const { return start[static_cast<std::size_t>(s) + 1] - start[static_cast<std::size_t>(s)]; }

    // Where each supernode's block begins among the factor's values, and
    // (last entry) how many values they take in all.
    std::vector<std::size_t> valueStarts() const;
    // Entries of the largest update buffer: over every supernode and each
    // supernode its rows below its own columns fall into, those rows times
    // the rows from the first of them to the last.
    std::size_t largestUpdate() const;
    // The most rows a supernode has below its own columns.
    int largestBelow() const;
};

// The same factor's supernodes none wider than `width` columns (at least
// 1): each wider one is cut into as few pieces of about equal width as
// that allows, and, where `boundary` falls inside a supernode, first cut
// there, so that a supernode begins at that column.
Supernodes narrowSupernodes(const Supernodes& wide, int width, int boundary);

} // namespace sparse
