#pragma once
// Derived components (von Mises stress SIGVM, displacements UX, UY and their
// magnitude UMAG, see inspect/DerivedComponents.h) as components of the
// data itself, after the file's own: the Component dialog, the legend, the
// bands, the status bar and `--component` then treat them as any other.

#include "ContourData.h"

// Appends the derived components the data offers, names and one value per
// element-node row each; returns how many. Empty data gets none.
int appendDerivedComponents(ContourData& data);

// A copy of the data with only its first `components` components (the
// file's own, for writing the file back).
ContourData withComponents(const ContourData& data, int components);
