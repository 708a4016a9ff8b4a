#pragma once
// Contour data as a VTK XML unstructured grid (.vtu) for ParaView and other
// VTK-based tools: the undeformed mesh (3-, 4-, 6- and 8-node elements as
// VTK cells of types 5, 9, 22 and 23), the displacements as the point vector
// "Displacement" and each component of the file as point data under its own
// name. A contour file gives a value per element node; a node takes the
// value of the first element that lists it (the solvers write the same value
// in every element), a node no element lists takes 0.

#include "ContourData.h"

#include <QString>

#include <string>
#include <vector>

// The names the components get in the grid: the file's own, except that an
// empty name becomes "Component N", and a name that repeats an earlier one
// or is "Displacement" gets " (N)" appended (N the component's number from
// 1), since VTK tools tell point arrays apart by their names.
std::vector<std::string> vtuFieldNames(const ContourData& data);

// Writes the data to path, replacing the file only once it is complete. On
// failure error holds the reason and any file at path is left as it was.
bool writeVtuFile(const ContourData& data, const QString& path, QString& error);
