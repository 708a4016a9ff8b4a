#pragma once
// The global operator new and delete of a test program that links
// replaced_allocation.cpp: every plain form goes through malloc and free,
// so that a block is always freed by the allocator that made it. Requests
// are counted, so that a test can prove that a piece of code allocates
// nothing once its buffers have grown, and one size of request can be made
// to fail, so that exactly the allocation under test fails.

#include <cstddef>

namespace testsupport {

// Requests of operator new served so far, on every thread.
long allocationCount();

// From now on, the request of `size` bytes that comes after `served` more
// requests of that size fails (std::bad_alloc, or null from the nothrow
// forms); size 0: none fails.
void failAllocation(std::size_t size, int served = 0);

} // namespace testsupport
