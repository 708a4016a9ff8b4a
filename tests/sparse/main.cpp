// The sparse library's tests start as varnoki does: on the vector kernels
// the processor allows (see Blas.h), so that the kernels tested are the
// ones the program runs.

#include <gtest/gtest.h>

#include "Blas.h"

int main(int argc, char** argv)
{
    sparse::blas::restartOnVectorKernels(argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
