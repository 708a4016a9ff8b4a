#pragma once
// How many processor cores a run can use without slowing down, or being
// slowed down by, other work on the machine. The dense kernels of the sparse
// factorization split their work evenly between their threads: a thread that
// shares its core with another program finishes late and the others wait
// for it, so on a busy two-core machine two threads take longer than one.
// The count is therefore taken from what the machine did over a stretch of
// the run just before the factorization.

namespace systemCores {

// The machine's busy time and this process's own over the same moment.
struct Sample {
    double wall = 0.0;       // seconds, monotonic clock
    double machineBusy = 0.0; // seconds of all cores together, from /proc/stat
    double ownBusy = 0.0;    // seconds of this process's threads
    bool valid = false;      // false when the platform cannot tell
};

Sample sample();

// Cores this process may run on (its affinity).
int usable();

// Cores free for this process between two samples: the usable ones less
// the cores' worth of time that other processes took in between, rounded
// down (a core busy a fifth of the time or less counts as free); at least
// 1. 1 when either sample is invalid or the stretch is too short to tell.
int freeBetween(const Sample& from, const Sample& to);

} // namespace systemCores
