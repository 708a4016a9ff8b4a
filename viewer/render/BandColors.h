#pragma once
// The colours of the contour bands, from the lowest band (deep blue) through
// near-white to the highest (red). Every view that draws or shows bands loads
// them into fill colours 0 ... 9 of its plotter, so band k is fill colour k.

class CGraDCPlotter;

struct BandColor {
    int red, green, blue; // 0 ... 255
};

constexpr int kBandColorCount = 10;

constexpr BandColor kBandColors[kBandColorCount] = {
    {0, 0, 240},     {112, 112, 255}, {148, 148, 255}, {184, 184, 255}, {220, 220, 245},
    {255, 250, 250}, {255, 190, 190}, {255, 155, 155}, {255, 120, 120}, {240, 0, 0},
};

// Loads the band colours into fill entries 0 ... 9 of the plotter.
void loadBandColors(CGraDCPlotter& plotter);
