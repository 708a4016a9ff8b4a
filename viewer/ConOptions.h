#pragma once
// The plot options of one contour pane. The pane owns and edits its record;
// the document's plot data keeps a copy of the options last drawn, with the
// value range of the contoured component filled in.

#include <cstdint>

struct CConOptions {
    std::int32_t nLevels = 10;     // contour levels, one band each
    std::int32_t factorKnown = 0;  // an automatic magnification factor has been worked out
    double defaultFactor = 0.0;    // that automatic factor
    double maxValue = 0.0;         // range of the contoured component
    double minValue = 0.0;
    std::int32_t component = 0;    // contoured component, or -1 for none
    std::int32_t nodeNumbers = 0;
    std::int32_t elementNumbers = 0;
    std::int32_t showMesh = 1;
    std::int32_t deformed = 1;
    std::int32_t smoothed = 0;     // carried along; no drawing step reads it
    double factor = 0.0;           // magnification factor in use
};
