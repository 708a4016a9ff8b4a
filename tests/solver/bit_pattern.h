#pragma once
// The bits of a double, for comparisons that tell -0.0 from 0.0 and one
// rounding from another.

#include <cstdint>
#include <cstring>

namespace solvertest {

inline std::uint64_t bits(double v)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

} // namespace solvertest
