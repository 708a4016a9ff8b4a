#pragma once
// The machine-readable summary of a run (varnoki --summary FILE.json): the
// model's counts, the analysis kind, the extremes of the results with where
// they are, the reaction and load sums, the strain energy, the solve's
// residual, the phases' times and the BLAS. The fields are documented in
// the README (section "The run's summary").

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "progress.h"
#include "resultData.h"

class feModel;
struct feErrorEstimate;
class feSystem;

// The phases of a run with their durations: an observer that passes
// everything on to another (the progress line, or none) and notes when each
// phase begins. A phase lasts until the next one begins.
class fePhaseClock : public progress::Observer {
public:
    explicit fePhaseClock(progress::Observer* next = nullptr);

    void phase(const char* name, double total) override;
    void advance(double done) override;

    // Each phase in the order they began with its seconds, the current one
    // up to now; a phase begun again adds to its first entry.
    std::vector<std::pair<std::string, double>> durations() const;
    // Seconds since the clock was made.
    double elapsed() const;

private:
    using Clock = std::chrono::steady_clock;
    progress::Observer* next_;
    Clock::time_point start_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, double>> ended_;
    std::string current_;
    Clock::time_point currentStart_;
};


// What the summary says beyond the model, the system and the results.
struct feSummaryRun {
    std::string version;
    // The run's error estimate, when there is one.
    const feErrorEstimate* estimate = nullptr;
    std::vector<std::pair<std::string, double>> phases;
    double totalSeconds = 0.0;
};

// The summary of an analysed model as JSON text, ending with a line end.
// Numbers that are not finite are written as null.
std::string summaryJson(const feModel& model, const feSystem& system, const results::AnalysisResults& results,
                        const feSummaryRun& run);

// Where a run that is to write its summary starts: an earlier summary there
// is removed, so that a run that stops on a fault leaves none that passes
// for its own. Anything else (a folder, nothing at all) is left to
// writeSummary.
void clearSummary(const std::filesystem::path& path);
// Writes the text whole under a temporary name beside `path` and renames
// it; a write that fails removes the temporary file, leaves `path` as it
// was and ends the run with one message ("Cannot create S.", "Cannot write
// S.", "Cannot create S: it is a folder.", "Cannot create S: it is not a
// regular file." for a device or a pipe, which is never replaced).
void writeSummary(const std::filesystem::path& path, const std::string& text);

namespace json {
// The text as a JSON string, quotes included: quote, backslash and control
// characters escaped; other bytes (UTF-8 included) as they are.
std::string quoted(const std::string& text);
// The number in the shortest of %.15G, %.16G, %.17G that reads back as the
// same double; null when it is not finite.
std::string number(double value);
} // namespace json
