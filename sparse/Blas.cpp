/*
 * Compares the kernel OpenBLAS runs with the best one this processor's vector units allow, using
 * one 0–3 rank for both: one from a name table, the other from CPU feature tests. kernelToAskFor
 * joins the two ranks with any kernel the user has already named. restartOnVectorKernels sets
 * OPENBLAS_CORETYPE and re-executes the program so that the library reads it at startup.
 * slowKernelWarning reports the same gap as text.
 */
#include "Blas.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

// OpenBLAS's own documented calls for what it is and runs.
extern "C" char* openblas_get_config(void);
extern "C" char* openblas_get_corename(void);

namespace sparse::blas {

namespace {

// How far a kernel uses the vector units: 3 AVX-512, 2 AVX2 with FMA, 1 AVX,
// 0 anything older (the generic kernels among them).
int vectorRank(const std::string& kernel)
{
    // Names match without regard to case, and a name not listed ranks 0. Each rank is one digit,
    // so entry[1][0] - '0' gives the number: "haswell" matches Haswell, and '2' gives 2.
    const char* const ranked[][2] = {
        {"SkylakeX", "3"},  {"Cooperlake", "3"}, {"SapphireRapids", "3"}, {"Haswell", "2"},
        {"Zen", "2"},       {"Excavator", "2"},  {"Sandybridge", "1"},    {"Bulldozer", "1"},
        {"Piledriver", "1"}, {"Steamroller", "1"},
    };
    for (const auto& entry : ranked)
        if (::strcasecmp(kernel.c_str(), entry[0]) == 0)
            return entry[1][0] - '0';
    return 0;
}

int processorRank(const Features& features)
{
    // Each level asks for the ones below it, so a processor with AVX-512 ranks 3 whatever else it
    // reports.
    return features.avx512 ? 3 : features.avx2Fma ? 2 : features.avx ? 1 : 0;
}

} // namespace

std::string library()
{
    // The configuration string begins with the name and version.
    const std::string config = openblas_get_config();
    // The cut ends at the second space. With one space or none, the search gives npos and the
    // whole string comes back.
    const auto second = config.find(' ', config.find(' ') + 1);
    return config.substr(0, second);
}

std::string kernel()
{
    return openblas_get_corename();
}

std::string description()
{
    return library() + ", kernel " + kernel();
}

Features thisProcessor()
{
    // Readies the CPU data that __builtin_cpu_supports reads, so the tests below are valid even
    // when called before the runtime has run its own initialisation.
    __builtin_cpu_init();
    Features features;
    features.avx = __builtin_cpu_supports("avx");
    features.avx2Fma = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    features.avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                      __builtin_cpu_supports("avx512cd");
    return features;
}

std::string bestKernel(const Features& features)
{
    switch (processorRank(features)) {
    case 3:
        return "SkylakeX";
    case 2:
        return "Haswell";
    case 1:
        return "Sandybridge";
    default:
        return "";
    }
}

bool belowBest(const std::string& kernel, const Features& features)
{
    return vectorRank(kernel) < processorRank(features);
}

std::string kernelToAskFor(const std::string& running, const Features& features, const char* userChoice)
{
    // A set OPENBLAS_CORETYPE always wins. This also keeps the restarted program, which now
    // carries the variable, from restarting again.
    if (userChoice || !belowBest(running, features))
        return "";
    return bestKernel(features);
}

void restartOnVectorKernels(char** argv)
{
    const std::string wanted = kernelToAskFor(kernel(), thisProcessor(), std::getenv("OPENBLAS_CORETYPE"));
    // execv returns only when it fails. The path is Linux's link to the running executable, and
    // the process's environment, with the variable just set, goes with it.
    if (wanted.empty() || ::setenv("OPENBLAS_CORETYPE", wanted.c_str(), 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Not started again: on as it is, the variable taken back.
    ::unsetenv("OPENBLAS_CORETYPE");
}

std::string slowKernelWarning(const std::string& program)
{
    const Features features = thisProcessor();
    const std::string running = kernel();
    if (!belowBest(running, features))
        return "";
    // Example: Prescott running on a processor with AVX2 and FMA but no AVX-512 gives rank 0
    // against 2, so the warning names Haswell.
    return program + ": the BLAS runs its " + running + " kernels, below what this processor allows (" +
           bestKernel(features) + "); large models solve several times slower\n";
}

} // namespace sparse::blas
