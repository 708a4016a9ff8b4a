#pragma once
// Counts the allocations of this test program (the global operator new is
// replaced in AllocationCounter.cpp), so a test can prove that a piece of
// code allocates nothing once its buffers have grown.

namespace viewertest {

long allocationCount();

} // namespace viewertest
