#pragma once
// What a model's analysis-data section asks for beyond today's plane stress
// of unit thickness: the analysis kind, the loads that act on the elements
// (body force, rotation, temperature change) and the edge tractions. A model
// without the section has the defaults: plane stress, no such load.

#include <cstddef>
#include <utility>
#include <vector>

// The three two-dimensional idealisations. Axisymmetric: x is the radius
// r >= 0 and y the axis; every load and reaction is per radian of
// circumference.
enum class feAnalysisKind { PlaneStress, PlaneStrain, Axisymmetric };

// "plane-stress", "plane-strain", "axisymmetric": the kind's name in the
// report and in the programs' summaries.
const char* analysisKindName(feAnalysisKind kind);
// "PLANE-STRESS", "PLANE-STRAIN", "AXISYMMETRIC": the kind's word in the
// model file.
const char* analysisKindKeyword(feAnalysisKind kind);
// The kind a word of the model file names; false when it names none.
bool analysisKindFromKeyword(const char* word, feAnalysisKind& kind);

struct feAnalysisData {
    bool present = false; // the file has the section
    feAnalysisKind kind = feAnalysisKind::PlaneStress;

    // Body force per volume rho (ax, ay).
    bool hasAcceleration = false;
    double ax = 0.0, ay = 0.0;
    // Centrifugal body force rho omega^2 (x - x0, y - y0); about the axis
    // x = 0 in an axisymmetric model (x0 = y0 = 0 there).
    bool hasRotation = false;
    double omega = 0.0, x0 = 0.0, y0 = 0.0;
    // Temperature change: uniform, and per node where given (the records in
    // file order for the echo; the field by node slot, empty when no
    // temperature change was given at all).
    bool hasTemperature = false;     // any temperature change given
    bool uniformTemperature = false; // the uniform one given
    double temperature = 0.0;
    std::vector<std::pair<int, double>> nodeTemperatureRecords;
    std::vector<double> nodeTemperatures;

    // Whether any element carries a body, centrifugal or thermal load, as
    // the reader finds once the materials have their constants.
    bool hasElementLoads = false;

    // The temperature change of the node in slot `index`.
    double temperatureAt(int index) const
    {
        return nodeTemperatures.empty() ? 0.0 : nodeTemperatures[static_cast<std::size_t>(index)];
    }
};
