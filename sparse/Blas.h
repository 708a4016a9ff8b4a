#pragma once

#include <string>

// The BLAS the factorization's dense kernels run in (OpenBLAS), and the
// kernels it runs on this processor.
//
// OpenBLAS picks its kernels by the processor's model number. A processor
// newer than the installed OpenBLAS gets its generic kernels (SSE3, the
// "Prescott" kernel), several times slower than its vector units allow,
// without a word. OpenBLAS's documented OPENBLAS_CORETYPE, read when the
// library starts, names the kernels to take instead; a program that finds
// itself on generic kernels where the processor's features allow better
// starts again with that variable set (restartOnVectorKernels).
namespace sparse::blas {

// "OpenBLAS 0.3.21", and the kernel OpenBLAS runs ("SkylakeX", "Haswell",
// "Prescott", ...).
std::string library();
std::string kernel();
// "OpenBLAS 0.3.21, kernel SkylakeX".
std::string description();

// The vector units of a processor, as far as the kernels care.
struct Features {
    bool avx = false;
    bool avx2Fma = false; // AVX2 and FMA
    bool avx512 = false;  // AVX-512 F, DQ, BW, VL and CD
};
Features thisProcessor();

// The OpenBLAS kernel that makes full use of such a processor ("SkylakeX",
// "Haswell", "Sandybridge"), or "" where the generic kernels are its best.
std::string bestKernel(const Features& features);
// Whether a kernel makes less use of such a processor than its best.
bool belowBest(const std::string& kernel, const Features& features);

// The kernel to ask OpenBLAS for when the program starts again, or "" to
// go on as it is: only where the kernel running is below the processor's
// best and nobody has named one (userChoice: OPENBLAS_CORETYPE, or null).
std::string kernelToAskFor(const std::string& running, const Features& features, const char* userChoice);

// Starts the program again (the same arguments, the same standard
// streams) with OPENBLAS_CORETYPE set, where kernelToAskFor says so; returns
// where it does not or cannot. Call it first thing in main, before any
// output or file is made.
void restartOnVectorKernels(char** argv);

// One line for standard error where the kernels running are below the
// processor's best ("" otherwise).
std::string slowKernelWarning(const std::string& program);

} // namespace sparse::blas
