// The process's own memory: pages given back from a block about to be
// freed, and made present in a block about to be written.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "systemMemory.h"

namespace {

// Only the whole pages inside the block go, over several pieces, and they
// read back as zeros; the bytes of the partial pages at either end, which
// may belong to something else, keep their values.
TEST(SystemMemory, DiscardsTheWholePagesInsideABlockOnly)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t size = 2 * systemMemory::kPagePiece + 5 * page;
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(mapped);
    std::memset(bytes, 0xA5, size);

    // A block from 100 bytes into the first page to 100 bytes short of the end.
    const std::size_t offset = 100;
    const std::size_t length = size - 2 * offset;
    const std::size_t given = systemMemory::discardPages(bytes + offset, length);
    EXPECT_EQ(given, size - 2 * page);
    for (std::size_t at : {std::size_t(0), offset, page - 1, size - page, size - offset - 1, size - 1})
        EXPECT_EQ(bytes[at], 0xA5) << "byte " << at;
    for (std::size_t at : {page, page + 1, systemMemory::kPagePiece, 2 * systemMemory::kPagePiece + page,
                           size - page - 1})
        EXPECT_EQ(bytes[at], 0) << "byte " << at;

    // A block within one page holds no whole page.
    EXPECT_EQ(systemMemory::discardPages(bytes + 10, page - 20), 0u);
    EXPECT_EQ(systemMemory::discardPages(nullptr, size), 0u);
    ::munmap(mapped, size);
}

// Which pages of a mapping are resident.
std::vector<bool> residentPages(void* mapped, std::size_t size)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> flags((size + page - 1) / page);
    if (::mincore(mapped, size, flags.data()) != 0)
        return {};
    std::vector<bool> resident;
    for (unsigned char flag : flags)
        resident.push_back((flag & 1) != 0);
    return resident;
}

// The whole pages inside the block become resident without a touch and
// without a change of contents; the partial pages at both ends, which may
// belong to something else, are left alone.
TEST(SystemMemory, PopulatesTheWholePagesInsideABlockOnly)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t size = 8 * page;
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(mapped);
    // A byte written in the second page: a page already there keeps it.
    bytes[page + 7] = 0x5A;
    ASSERT_EQ(residentPages(mapped, size), std::vector<bool>({false, true, false, false, false, false, false, false}));

    const std::size_t populated = systemMemory::populatePages(bytes + 100, size - 2 * page);
    if (populated == 0)
        GTEST_SKIP() << "this system cannot make pages present on request";
    // From 100 bytes into the first page to 100 bytes into the seventh: the
    // second to the sixth page are whole.
    EXPECT_EQ(populated, 5 * page);
    EXPECT_EQ(residentPages(mapped, size), std::vector<bool>({false, true, true, true, true, true, false, false}));
    EXPECT_EQ(bytes[page + 7], 0x5A);
    EXPECT_EQ(bytes[2 * page], 0);

    EXPECT_EQ(systemMemory::populatePages(bytes + 10, page - 20), 0u);
    EXPECT_EQ(systemMemory::populatePages(nullptr, size), 0u);
    ::munmap(mapped, size);
}

} // namespace
