/*
 * Copies each band colour into the plotter's fill table, with channels scaled from 0–255 to 0–1.
 */
#include "BandColors.h"

#include "CGraDCPlotter.h"

void loadBandColors(CGraDCPlotter& plotter)
{
    for (int i = 0; i < kBandColorCount; ++i) {
        const BandColor& c = kBandColors[i];
        // Entry i is band i's colour; for example, 240 becomes about 0.941.
        plotter.SetFillEntry(i, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
    }
}
