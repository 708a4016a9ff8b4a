/*
 * Maps solver kinds to and from their words and resolves auto to a concrete path by the system's
 * size.
 */
#include "feSolverKind.h"

bool parseSolverKind(const std::string& word, feSolverKind& kind)
{
    // Matching against solverKindName keeps parsing and printing on one spelling; the comparison
    // is case-sensitive.
    for (feSolverKind k : {feSolverKind::Dense, feSolverKind::Sparse, feSolverKind::Auto}) {
        if (word == solverKindName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

const char* solverKindName(feSolverKind kind)
{
    switch (kind) {
    case feSolverKind::Dense:
        return "dense";
    case feSolverKind::Sparse:
        return "sparse";
    case feSolverKind::Auto:
        // Auto falls through to the shared return, which any other value reaches too.
        break;
    }
    return "auto";
}

feSolverKind resolveSolverKind(feSolverKind kind, int equations)
{
    if (kind != feSolverKind::Auto)
        return kind;
    // 2000 equations go dense, 2001 sparse.
    return equations <= kAutoDenseEquations ? feSolverKind::Dense : feSolverKind::Sparse;
}
