/*
 * Estimates the memory this process can still take, and hands pages of large blocks to the kernel.
 * available takes the kernel's MemAvailable figure, or the free pages when /proc gives none. It
 * then lowers that figure to what an address-space limit leaves beside the size already mapped.
 * discardPages and populatePages cut a block to its whole pages and call madvise on them one
 * kPagePiece at a time.
 */
#include "systemMemory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>

namespace systemMemory {

namespace {

std::optional<std::uint64_t> memAvailableFromProc()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    // Each /proc/meminfo line reads as a key, a number of KiB and a unit; the first MemAvailable
    // line gives the result.
    while (meminfo >> key >> kib >> unit)
        if (key == "MemAvailable:")
            return kib * 1024;
    return std::nullopt;
}

std::optional<std::uint64_t> freePhysicalMemory()
{
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// The addresses of the whole pages inside a block, [first, last); empty
// where it holds none.
std::pair<std::uintptr_t, std::uintptr_t> wholePages(void* block, std::size_t bytes)
{
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!block || pageSize <= 0)
        return {0, 0};
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + page - 1) / page * page;
    // first rounds the start up and last rounds the end down. With 4096-byte pages, a block at
    // 5000 of 10000 bytes holds just 8192..12288. A block inside one page gives first above last,
    // which max makes empty.
    const std::uintptr_t last = (start + bytes) / page * page;
    return {first, std::max(first, last)};
}

// The process's address-space limit (ulimit -v), if it has one.
std::optional<std::uint64_t> addressSpaceLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

// The address space the process takes now: mappings count against the
// limit whether or not their pages are ever touched.
std::uint64_t addressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // statm's first field is the total mapped size in pages. Where it cannot be read, nothing
    // counts as used.
    if (!(statm >> pages) || pageSize <= 0)
        return 0;
    return pages * static_cast<std::uint64_t>(pageSize);
}

} // namespace

std::optional<std::uint64_t> available()
{
    std::optional<std::uint64_t> bytes = memAvailableFromProc();
    if (!bytes)
        bytes = freePhysicalMemory();
    if (const auto limit = addressSpaceLimit()) {
        const std::uint64_t used = addressSpaceInUse();
        // An 8 GiB limit with 3 GiB mapped leaves 5 GiB, which wins over 10 GiB of MemAvailable. A
        // process past its limit gets 0.
        const std::uint64_t cap = *limit > used ? *limit - used : 0;
        if (!bytes || cap < *bytes)
            bytes = cap;
    }
    return bytes;
}

bool addressSpaceLimited()
{
    return addressSpaceLimit().has_value();
}

std::size_t discardPages(void* block, std::size_t bytes)
{
    const auto [first, last] = wholePages(block, bytes);
    std::size_t given = 0;
    for (std::uintptr_t at = first; at < last; at += kPagePiece) {
        const std::size_t length = std::min<std::uintptr_t>(kPagePiece, last - at);
        // A piece that madvise refuses is skipped and not counted; the other pieces are still
        // given back.
        if (::madvise(reinterpret_cast<void*>(at), length, MADV_DONTNEED) == 0)
            given += length;
    }
    return given;
}

std::size_t populatePages(void* block, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const auto [first, last] = wholePages(block, bytes);
    std::size_t made = 0;
    for (std::uintptr_t at = first; at < last; at += kPagePiece) {
        const std::size_t length = std::min<std::uintptr_t>(kPagePiece, last - at);
        // The first failure ends the loop, so the count covers only the leading pages made
        // present. The rest are left to be faulted in as they are written.
        if (::madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) != 0)
            break;
        made += length;
    }
    return made;
#else
    (void)block;
    (void)bytes;
    return 0;
#endif
}

std::uint64_t denseMatrixBytes(int n)
{
    if (n <= 0)
        return 0;
    const auto rows = static_cast<std::uint64_t>(n);
    // With 8-byte pointers, n = 1000 gives 8,000,000 bytes of values plus 8,000 bytes of row
    // pointers.
    return rows * rows * sizeof(double) + rows * sizeof(double*);
}

} // namespace systemMemory
