#pragma once

#include <string>

// How the global system is solved.
//   dense   the full equations x equations matrix, eliminated by Gauss-Jordan
//           (storage n^2, work n^3)
//   sparse  the upper triangle of the nonzero entries, factorized by sparse
//           Cholesky (storage and work grow with the fill of the factor)
//   auto    dense while its storage is small, sparse above
enum class feSolverKind { Dense, Sparse, Auto };

// Largest system that auto solves on the dense path: 2,000 equations take
// 32 MB, and n^3/3 = 2.7e9 multiply-adds of elimination.
constexpr int kAutoDenseEquations = 2000;

// "dense", "sparse" or "auto" (exactly so); false for any other word.
bool parseSolverKind(const std::string& word, feSolverKind& kind);
const char* solverKindName(feSolverKind kind);

// The path a system of `equations` equations takes: auto resolved.
feSolverKind resolveSolverKind(feSolverKind kind, int equations);
