#pragma once
// Runs a built program in a directory with a given console input and a time
// limit, and tells how it ended: its exit status, the signal that ended it,
// or that it was stopped for running too long.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hardening {

struct BoundedRun {
    bool timedOut = false;
    int signal = 0;  // the signal that ended the program, or 0
    int status = -1; // its exit status when it ended by itself
    std::string console;
    std::string errors;
};

// Limits the system sets the program (0: none): the size of each file it
// writes (a write past it is refused as on a full disk) and its address
// space (an allocation past it fails, as under ulimit -v).
struct SystemLimits {
    std::uint64_t fileBytes = 0;
    std::uint64_t addressSpaceBytes = 0;
};

BoundedRun runBounded(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& consoleInput, const std::filesystem::path& directory,
                      std::chrono::milliseconds limit, const SystemLimits& system = {});

} // namespace hardening
