#pragma once
// How much memory the process can still take without the machine running
// out: the dense global matrix is checked against it before it is allocated,
// because with memory overcommit a too large allocation succeeds and the
// process is killed later, while its pages are being zeroed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace systemMemory {

// Memory available to this process (the kernel's estimate of what can be
// allocated without swapping, capped by what the address-space limit leaves
// beside what the process takes already), or nothing when the platform
// cannot tell.
std::optional<std::uint64_t> available();

// Whether the process runs under an address-space limit (ulimit -v). Under
// one an allocation past it fails at once instead of being granted, also
// inside libraries that print their own messages (METIS) or wait for memory
// for ever (OpenBLAS's work buffers): work is then checked against
// available() before it starts, one step at a time.
bool addressSpaceLimited();

// Bytes of an n x n dense matrix of doubles stored as separate rows.
std::uint64_t denseMatrixBytes(int n);

// The whole pages inside a block go back to the system, or are made
// present, a piece of kPagePiece bytes at a time: either holds the
// process's memory map for as long as it works on a block, and every other
// thread that maps memory or takes a page fault meanwhile waits for it;
// piece by piece it waits for one piece at most.
constexpr std::size_t kPagePiece = std::size_t(32) << 20;

// Gives the whole pages inside a block that is about to be freed back to
// the system; the block must not be read again before it is freed. Returns
// the bytes given back.
std::size_t discardPages(void* block, std::size_t bytes);

// Makes the whole pages inside a freshly allocated block present and
// writable, for a block that is written from end to end right after: a
// third cheaper than taking the same pages one fault at a time. Returns the
// bytes made present (none where the system cannot do it).
std::size_t populatePages(void* block, std::size_t bytes);

// Blocks from this size on are worth making present in one call.
constexpr std::size_t kPopulateBytes = std::size_t(4) << 20;

// Sets a vector to n copies of a value; a new block of kPopulateBytes or
// more is made present before it is filled.
template <class T>
void assignPresent(std::vector<T>& v, std::size_t n, const T& value)
{
    if (n > v.capacity() && n * sizeof(T) >= kPopulateBytes) {
        std::vector<T>().swap(v);
        v.reserve(n);
        populatePages(v.data(), n * sizeof(T));
    }
    v.assign(n, value);
}

} // namespace systemMemory
