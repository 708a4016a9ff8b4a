/*
 * Estimates how much memory this process can still allocate. The kernel's MemAvailable figure is
 * used, or else free physical pages times the page size, and the result is lowered to the
 * address-space soft limit when one is set. denseMatrixBytes gives the size that is compared
 * against it.
 */
#include "systemMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace systemMemory {

namespace {

std::optional<std::uint64_t> memAvailableFromProc()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    // Each entry is read as key, KiB count and unit. The first MemAvailable entry wins, and
    // nullopt is returned once the stream stops before one.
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

} // namespace

std::optional<std::uint64_t> available()
{
    std::optional<std::uint64_t> bytes = memAvailableFromProc();
    if (!bytes)
        bytes = freePhysicalMemory();
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
        // A finite limit stands alone when neither source gave a figure.
        if (!bytes || cap < *bytes)
            bytes = cap;
    }
    return bytes;
}

std::uint64_t denseMatrixBytes(int n)
{
    if (n <= 0)
        return 0;
    const auto rows = static_cast<std::uint64_t>(n);
    // For example, n = 1000 gives 8,000,000 bytes of values plus 1000 row pointers.
    return rows * rows * sizeof(double) + rows * sizeof(double*);
}

} // namespace systemMemory
