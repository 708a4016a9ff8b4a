/*
 * Maps each analysis kind to its report name and model-file keyword through one table.
 */
#include "feAnalysisData.h"

#include <cstring>

namespace {

struct KindNames {
    feAnalysisKind kind;
    const char* name;
    const char* keyword;
};

// Entries must follow the enum's order, because both name lookups index the table by the enum's
// integer value.
constexpr KindNames kKinds[] = {
    {feAnalysisKind::PlaneStress, "plane-stress", "PLANE-STRESS"},
    {feAnalysisKind::PlaneStrain, "plane-strain", "PLANE-STRAIN"},
    {feAnalysisKind::Axisymmetric, "axisymmetric", "AXISYMMETRIC"},
};

} // namespace

const char* analysisKindName(feAnalysisKind kind)
{
    return kKinds[static_cast<int>(kind)].name;
}

const char* analysisKindKeyword(feAnalysisKind kind)
{
    return kKinds[static_cast<int>(kind)].keyword;
}

// An exact, case-sensitive match against the keywords; on no match, `kind` is left unchanged.
bool analysisKindFromKeyword(const char* word, feAnalysisKind& kind)
{
    for (const KindNames& k : kKinds) {
        if (std::strcmp(word, k.keyword) == 0) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}
