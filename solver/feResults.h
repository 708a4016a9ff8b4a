#pragma once
// The results of an analysed model as plain data, and the report section,
// contour data file and VTU file that varnoki writes from them.

#include <ostream>

#include "resultData.h"

class feModel;

// The recovery step after the analysis: per node the coordinates and the
// displacements (DOF values), per element its material number and the
// stresses at its centre, and per node the stresses averaged over the
// elements that share it (each element's nodal values being its own
// extrapolation) with the largest principal (of the in-plane stresses in
// plane stress; of all three in plane strain and axisymmetry, where SIGZZ
// is the out-of-plane or hoop stress) and the von Mises stress.
//
// Ends the run when the work arrays cannot be had ("Unable to allocate
// memory for data1 storage." ... "count storage.", each array that failed
// adding its message) or when a result is not a finite number, so that no
// writer ever meets one.
results::AnalysisResults recoverResults(const feModel& model);

// The results section of the report: counts, element centre stresses and
// nodal displacements.
void printResults(std::ostream& out, const results::AnalysisResults& results);

// The contour data file: the five components SIGXX, SIGYY, SIGZZ, SIGXY
// and SIG1 of the averaged nodal stresses.
void writeContourFile(std::ostream& out, const results::AnalysisResults& results);

// The VTU file: point vector "Displacement", point vector "Reaction" when the
// results hold reactions, point scalars SIGXX, SIGYY,
// SIGZZ, SIGXY, SIG1 and SIGVM (averaged nodal stresses), cell scalars
// SIGXX, SIGYY, SIGZZ and SIGXY (element centre) and the cell integer
// "Material".
void writeVtuFile(std::ostream& out, const results::AnalysisResults& results);
