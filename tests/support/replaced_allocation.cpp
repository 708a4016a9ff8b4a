/*
 * Replaces the global operator new and delete with malloc and free, counting every request and
 * failing one chosen request size. Array and nothrow forms route through plain operator new, so
 * they are counted and can fail too, the nothrow forms returning null instead.
 */
#include "replaced_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};
std::atomic<std::size_t> g_failingSize{0};
std::atomic<int> g_servedBeforeFailing{0};

} // namespace

long testsupport::allocationCount()
{
    return g_allocations.load();
}

void testsupport::failAllocation(std::size_t size, int served)
{
    // The count is stored before the size, so a request that sees the new size also sees its
    // count.
    g_servedBeforeFailing = served;
    g_failingSize = size;
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    // The count decrements only on a matching size. With served 1, the first such request passes
    // (1 to 0), the second fails (0 to -1), and later ones pass.
    if (g_failingSize != 0 && size == g_failingSize && g_servedBeforeFailing-- == 0)
        throw std::bad_alloc();
    // Size 0 asks malloc for one byte, so the result is a usable non-null block.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return ::operator new(size, tag);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
