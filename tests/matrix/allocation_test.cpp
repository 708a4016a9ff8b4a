// Running out of memory: the address space of the death-test child is capped
// so that the allocations of a large matrix or vector fail.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include "fatal_expect.h"
#include "utlBandMatrix.h"
#include "utlMatrix.h"
#include "utlVector.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

void capAddressSpace()
{
    const rlim_t cap = rlim_t{1} << 30; // 1 GiB
    rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
}

class AllocationDeathTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (kSanitized)
            GTEST_SKIP() << "the sanitizer's allocator does not return null";
    }
};

TEST_F(AllocationDeathTest, EachBufferHasItsOwnMessage)
{
    // 1.6 GB of row pointers.
    EXPECT_FATAL_OUT(
        {
            capAddressSpace();
            utlMatrix A(200'000'000, 1);
        },
        "allocation failure in utlMatrix");
    // Rows of 800 MB: the first fits under the cap, the second does not.
    EXPECT_FATAL_OUT(
        {
            capAddressSpace();
            utlMatrix A(4, 100'000'000);
        },
        "allocation failure utlMatrix");
    EXPECT_FATAL_OUT(
        {
            capAddressSpace();
            utlBandMatrix A(4, 100'000'000);
        },
        "allocation failure utlMatrix");
    EXPECT_FATAL_OUT(
        {
            capAddressSpace();
            utlVector v(200'000'000);
        },
        "allocation failure in utlVector");
}

} // namespace
