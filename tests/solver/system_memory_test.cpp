// The process's own memory: pages given back from a block about to be freed.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "systemMemory.h"

namespace {

// Only the whole pages inside the block go, over several pieces, and they
// read back as zeros; the bytes of the partial pages at either end, which
// may belong to something else, keep their values.
TEST(SystemMemory, DiscardsTheWholePagesInsideABlockOnly)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t size = 2 * systemMemory::kDiscardPiece + 5 * page;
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
    for (std::size_t at : {page, page + 1, systemMemory::kDiscardPiece, 2 * systemMemory::kDiscardPiece + page,
                           size - page - 1})
        EXPECT_EQ(bytes[at], 0) << "byte " << at;

    // A block within one page holds no whole page.
    EXPECT_EQ(systemMemory::discardPages(bytes + 10, page - 20), 0u);
    EXPECT_EQ(systemMemory::discardPages(nullptr, size), 0u);
    ::munmap(mapped, size);
}

} // namespace
