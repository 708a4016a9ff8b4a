#include "ContourBanding.h"

#include <algorithm>

void ContourBander::reserve(int count, int nLevels)
{
    if (count <= vertexCapacity_ && nLevels <= levelCapacity_)
        return;
    vertexCapacity_ = std::max(count, vertexCapacity_);
    levelCapacity_ = std::max(nLevels, levelCapacity_);
    pointsPerBand_ = 3 * std::size_t(vertexCapacity_);
    const std::size_t bands = std::size_t(levelCapacity_);
    bandOf_.assign(std::size_t(vertexCapacity_), 0);
    touched_.assign(bands, 0);
    pointCount_.assign(bands, 0);
    bandX_.assign(bands * pointsPerBand_, 0.0);
    bandY_.assign(bands * pointsPerBand_, 0.0);
}

void ContourBander::append(int band, double x, double y)
{
    const std::size_t at = std::size_t(band) * pointsPerBand_ + std::size_t(pointCount_[band]++);
    bandX_[at] = x;
    bandY_[at] = y;
    touched_[band] = 1;
}

void ContourBander::ContourPolygon(int count, const int* order, const double* x, const double* y,
                                   const double* values, int nLevels, const double* levels,
                                   BandPolygonProc proc, void* user)
{
    if (count <= 0 || nLevels <= 0)
        return;
    reserve(count, nLevels);

    bool oneBand = true;
    for (int p = 0; p < count; ++p) {
        bandOf_[p] = FindBand(values[order[p]], nLevels, levels);
        oneBand = oneBand && bandOf_[p] == bandOf_[0];
    }
    if (oneBand) {
        // No edge crosses a level: the polygon is its band's whole outline
        // (most elements of a fine mesh, each far smaller than a band).
        double* bx = bandX_.data();
        double* by = bandY_.data();
        for (int p = 0; p < count; ++p) {
            bx[p] = x[order[p]];
            by[p] = y[order[p]];
        }
        proc(user, count, bx, by, bandOf_[0]);
        return;
    }
    std::fill_n(touched_.begin(), nLevels, 0);
    std::fill_n(pointCount_.begin(), nLevels, 0);

    for (int p = 0; p < count; ++p) {
        const int q = (p + 1) % count;
        const int i = order[p];
        const int j = order[q];
        const int bi = bandOf_[p];
        const int bj = bandOf_[q];
        append(bi, x[i], y[i]);
        if (bi == bj)
            continue;
        const double vi = values[i];
        const double vj = values[j];
        if (bi < bj) {
            // Rising edge: leave band k through its upper level.
            for (int k = bi; k < bj; ++k) {
                const double t = (vj - levels[k]) / (vj - vi);
                const double s = 1.0 - t;
                const double cx = t * x[i] + s * x[j];
                const double cy = t * y[i] + s * y[j];
                append(k, cx, cy);
                if (s != 1.0) // else the crossing is vertex j, which band k+1 gets itself
                    append(k + 1, cx, cy);
            }
        } else {
            // Falling edge: leave band k through its lower level.
            for (int k = bi; k > bj; --k) {
                const double t = (vj - levels[k - 1]) / (vj - vi);
                const double s = 1.0 - t;
                const double cx = t * x[i] + s * x[j];
                const double cy = t * y[i] + s * y[j];
                if (t != 1.0) // else the crossing is vertex i, already in band k
                    append(k, cx, cy);
                append(k - 1, cx, cy);
            }
        }
    }

    for (int k = 0; k < nLevels; ++k) {
        if (!touched_[k])
            continue;
        const std::size_t first = std::size_t(k) * pointsPerBand_;
        proc(user, pointCount_[k], bandX_.data() + first, bandY_.data() + first, k);
    }
}
