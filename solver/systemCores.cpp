#include "systemCores.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace systemCores {

namespace {

double seconds(clockid_t clock)
{
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return -1.0;
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Busy time of all cores from the first line of /proc/stat: user, nice,
// system, idle, iowait, irq, softirq, steal, ... in clock ticks; busy is
// everything but idle and iowait (guest time is already within user).
bool machineBusySeconds(double& busy)
{
    std::ifstream stat("/proc/stat");
    std::string line;
    if (!std::getline(stat, line) || line.compare(0, 4, "cpu ") != 0)
        return false;
    std::istringstream fields(line.substr(4));
    unsigned long long value = 0;
    unsigned long long total = 0;
    int k = 0;
    for (; k < 8 && fields >> value; ++k)
        if (k != 3 && k != 4)
            total += value;
    const long ticks = sysconf(_SC_CLK_TCK);
    if (k < 4 || ticks <= 0)
        return false;
    busy = static_cast<double>(total) / static_cast<double>(ticks);
    return true;
}

} // namespace

Sample sample()
{
    Sample s;
    s.wall = seconds(CLOCK_MONOTONIC);
    s.ownBusy = seconds(CLOCK_PROCESS_CPUTIME_ID);
    s.valid = s.wall >= 0.0 && s.ownBusy >= 0.0 && machineBusySeconds(s.machineBusy);
    return s;
}

int usable()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

int freeBetween(const Sample& from, const Sample& to)
{
    // The kernel counts in ticks of 10 ms: shorter stretches say little.
    const double wall = to.wall - from.wall;
    if (!from.valid || !to.valid || wall < 0.05)
        return 1;
    const double others = std::max(0.0, (to.machineBusy - from.machineBusy) - (to.ownBusy - from.ownBusy)) / wall;
    const int cores = usable();
    const int free = static_cast<int>(std::floor(cores - others + 0.2));
    return std::clamp(free, 1, cores);
}

} // namespace systemCores
