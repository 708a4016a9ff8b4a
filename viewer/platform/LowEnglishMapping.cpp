/*
 * Rounded multiply-divide for the low-English conversions, with the product formed in 64 bits.
 */
#include "LowEnglishMapping.h"

#include <cstdint>

namespace lowenglish {

int mulDivRounded(int a, int b, int c)
{
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = c / 2;
    // 3 * 100 / 8 = 37.5 gives 38; negated, it gives -38.
    const std::int64_t q = product >= 0 ? (product + half) / c : -((-product + half) / c);
    return static_cast<int>(q);
}

} // namespace lowenglish
