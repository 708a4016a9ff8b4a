#pragma once

class feModel;

// The first step of an analysis: every prescribed DOF takes its value and
// leaves the equations, and the free DOFs are numbered 0, 1, ... node by
// node in the model's order, x before y. Returns the number of equations
// (the model keeps it too). Numbering a model twice gives the same numbers.
int numberEquations(feModel& model);
