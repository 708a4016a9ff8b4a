#pragma once
// What one window (or one export) shows of a contour data file: the
// contoured component and its bands, the mesh and its labels, and the
// deformed shape with its magnification.

#include <vector>

// A pinned probe: a material point of the model, in undeformed
// coordinates; it is drawn where the shape as drawn has it.
struct ProbePin {
    double x = 0.0;
    double y = 0.0;
};

struct PlotOptions {
    int nLevels = 10;              // contour levels, one band each
    int component = 0;             // contoured component, or -1 for none (the mesh is then always drawn)
    bool showMesh = true;
    bool meshAlways = false;       // every outline, also where they are too dense to read
    bool deformed = true;
    bool smoothed = false;         // a check mark of the View menu; no drawing step reads it
    bool nodeNumbers = false;
    bool elementNumbers = false;
    bool showExtremes = false;     // markers with their values at the component's minimum and maximum
    std::vector<ProbePin> probes;  // each drawn with every component's value there
    bool factorKnown = false;      // factor holds a magnification (the automatic one, or one given)
    double factor = 0.0;           // magnification factor in use
    double defaultFactor = 0.0;    // the automatic factor, once worked out
    bool factorGiven = false;      // the user gave the factor (Magnify dialog): a new automatic one leaves it

    // With no component the mesh is the whole picture.
    bool meshShown() const { return showMesh || component == -1; }
};
