#pragma once
// How much memory the process can still take without the machine running
// out: the dense global matrix is checked against it before it is allocated,
// because with memory overcommit a too large allocation succeeds and the
// process is killed later, while its pages are being zeroed.

#include <cstdint>
#include <optional>

namespace systemMemory {

// Memory available to this process (the kernel's estimate of what can be
// allocated without swapping, capped by the address-space limit), or nothing
// when the platform cannot tell.
std::optional<std::uint64_t> available();

// Bytes of an n x n dense matrix of doubles stored as separate rows.
std::uint64_t denseMatrixBytes(int n);

} // namespace systemMemory
