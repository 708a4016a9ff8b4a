/*
 * Times the run's phases and writes the run's summary as a JSON document. fePhaseClock takes the
 * progress phase calls, closes the running phase's time into a per-name total and forwards the
 * call to the next observer, with a mutex so durations() can be read from another thread at any
 * time. summaryJson reads the model's counts, the system's solver, reactions and residual, and the
 * nodal results, and writes them through a small indenting Writer whose open and close calls must
 * nest in pairs. writeSummary writes a path only where no folder or special file stands, and
 * clearSummary removes an old summary file or link.
 */
#include "feSummary.h"

#include "feErrorEstimate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "Blas.h"
#include "fatal.h"
#include "feModel.h"
#include "feSystem.h"
#include "outputfile.h"

// ---- phase clock ----

fePhaseClock::fePhaseClock(progress::Observer* next) : next_(next), start_(Clock::now()) {}

namespace {

// Adds the seconds to the phase's entry, or makes one at the end.
void addTime(std::vector<std::pair<std::string, double>>& phases, const std::string& name, double seconds)
{
    // A linear search keeps phases in the order they first began; a name seen again adds to its
    // first entry rather than making a second.
    for (auto& entry : phases)
        if (entry.first == name) {
            entry.second += seconds;
            return;
        }
    phases.emplace_back(name, seconds);
}

} // namespace

// Only the clock's own state is locked; the progress call runs after the lock is released, so
// durations() never waits on the observer.
void fePhaseClock::phase(const char* name, double total)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto now = Clock::now();
        // Before the first phase nothing is running, so no time is closed.
        if (!current_.empty())
            addTime(ended_, current_, std::chrono::duration<double>(now - currentStart_).count());
        current_ = name;
        currentStart_ = now;
    }
    progress::phase(next_, name, total);
}

void fePhaseClock::advance(double done)
{
    progress::advance(next_, done);
}

std::vector<std::pair<std::string, double>> fePhaseClock::durations() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // Works on a copy, so the running phase's time so far is counted without being closed into
    // ended_.
    std::vector<std::pair<std::string, double>> all = ended_;
    if (!current_.empty())
        addTime(all, current_, std::chrono::duration<double>(Clock::now() - currentStart_).count());
    return all;
}

double fePhaseClock::elapsed() const
{
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

// ---- JSON text ----

namespace json {

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                // Only bytes 0 to 31 reach here, so c is non-negative and prints as four hex
                // digits.
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string number(double value)
{
    // JSON has no infinity or NaN, so they are written as null.
    if (!std::isfinite(value))
        return "null";
    char text[32];
    // Tries 15, 16, then 17 significant digits and keeps the first text that reads back as the
    // same double, e.g. 0.1 stops at 15 digits while 0.1 + 0.2 needs 17 for 0.30000000000000004;
    // 17 digits always round-trip, and %G's trailing-zero removal and E exponents are valid JSON.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*G", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}

} // namespace json

namespace {

// JSON text built member by member, indented two spaces a level; each
// member's line ends are added as the next member or the closing brace
// comes.
class Writer {
public:
    // With no name at depth 0 this opens the root object, since member() writes nothing there.
    void open(const std::string& name = {}) { begin(name, '{', false); }
    void close() { end('}'); }
    // An array, whose items are objects opened by openItem and closed by
    // close.
    void openArray(const std::string& name) { begin(name, '[', true); }
    void openItem() { begin({}, '{', false); }
    void closeArray() { end(']'); }
    void value(const std::string& name, const std::string& json)
    {
        member(name);
        text_ += json;
    }
    void value(const std::string& name, double v) { value(name, json::number(v)); }
    void integer(const std::string& name, long long v) { value(name, std::to_string(v)); }
    void string(const std::string& name, const std::string& v) { value(name, json::quoted(v)); }
    // The added newline ends the last line after the root's closing brace.
    std::string text() const { return text_ + '\n'; }

private:
    void begin(const std::string& name, char bracket, bool array)
    {
        member(name);
        text_ += bracket;
        first_ = true;
        ++depth_;
        arrays_.push_back(array);
    }
    // first_ is still true only when nothing was added since the bracket opened, so an empty array
    // reads [] while an empty object still breaks its line; clearing first_ afterwards gives the
    // parent's next member its comma.
    void end(char bracket)
    {
        --depth_;
        arrays_.pop_back();
        // An empty array reads [], an object's brace always has a line.
        text_ += (bracket == ']' && first_ ? std::string() : '\n' + std::string(2 * depth_, ' ')) + bracket;
        first_ = false;
    }
    // Array items get no name: arrays_.back() says whether the innermost bracket is an array.
    void member(const std::string& name)
    {
        if (depth_ == 0)
            return;
        text_ += first_ ? "\n" : ",\n";
        first_ = false;
        text_ += std::string(2 * depth_, ' ');
        if (!arrays_.back())
            text_ += json::quoted(name) + ": ";
    }

    // One entry per open bracket, true for an array.
    std::vector<bool> arrays_;

    std::string text_;
    int depth_ = 0;
    bool first_ = true;
};

// A value at a node: the value, the node's id and its coordinates.
void atNode(Writer& out, const std::string& name, double value, std::size_t node, const results::Mesh& mesh)
{
    out.open(name);
    out.value("value", value);
    out.integer("node", static_cast<long long>(node) + 1);
    out.value("x", mesh.x(node));
    out.value("y", mesh.y(node));
    out.close();
}

// The smallest and largest value of a nodal field, each at the first node
// that has it.
void extremes(Writer& out, const std::string& name, const std::vector<double>& values, const results::Mesh& mesh)
{
    // Strict comparisons keep the first index on ties, e.g. values {2, 1, 1, 3} give low 1 and
    // high 3; with no values the object below stays empty.
    std::size_t low = 0;
    std::size_t high = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] < values[low])
            low = i;
        if (values[i] > values[high])
            high = i;
    }
    out.open(name);
    if (!values.empty()) {
        atNode(out, "min", values[low], low, mesh);
        atNode(out, "max", values[high], high, mesh);
    }
    out.close();
}

} // namespace

std::string summaryJson(const feModel& model, const feSystem& system, const results::AnalysisResults& r,
                        const feSummaryRun& run)
{
    Writer out;
    out.open();
    out.string("program", "varnoki");
    out.string("version", run.version);
    out.string("analysis", model.getAnalysisKindName());
    out.string("solver", solverKindName(system.getSolverUsed()));

    out.open("counts");
    out.integer("nodes", model.getNumNodes());
    out.integer("elements", model.getNumElements());
    out.integer("equations", model.getEquations());
    out.integer("materials", model.getNumMaterials());
    out.integer("prescribed_displacements", model.getNumEssentialBCs());
    out.integer("point_loads", model.getNumPointBCs());
    out.integer("edge_pressures", model.getNumNaturalBCs());
    out.close();

    // The largest displacement magnitude, at the first node that has it.
    std::size_t largest = 0;
    // Starting below zero lets even an all-zero field choose node 0; squares are compared and the
    // root is taken once, for the winner, by hypot.
    double largestSquare = -1.0;
    for (std::size_t i = 0; i < r.ux.size(); ++i) {
        const double square = r.ux[i] * r.ux[i] + r.uy[i] * r.uy[i];
        if (square > largestSquare) {
            largestSquare = square;
            largest = i;
        }
    }
    out.open("displacement");
    if (!r.ux.empty()) {
        out.open("max_magnitude");
        out.value("value", std::hypot(r.ux[largest], r.uy[largest]));
        out.value("ux", r.ux[largest]);
        out.value("uy", r.uy[largest]);
        out.integer("node", static_cast<long long>(largest) + 1);
        out.value("x", r.mesh.x(largest));
        out.value("y", r.mesh.y(largest));
        out.close();
    }
    out.close();

    out.open("stresses");
    extremes(out, "SIGXX", r.nodal.xx, r.mesh);
    extremes(out, "SIGYY", r.nodal.yy, r.mesh);
    extremes(out, "SIGZZ", r.nodal.zz, r.mesh);
    extremes(out, "SIGXY", r.nodal.xy, r.mesh);
    extremes(out, "SIGVM", r.sigvm, r.mesh);
    out.close();

    const feReactions& reactions = system.getReactions();
    out.open("reactions");
    out.value("fx", reactions.reactionSumX());
    out.value("fy", reactions.reactionSumY());
    out.close();
    out.open("applied_loads");
    out.value("fx", reactions.appliedSumX());
    out.value("fy", reactions.appliedSumY());
    out.close();
    out.value("strain_energy", reactions.strainEnergy());
    out.value("residual", system.getResidual());

    if (run.estimate) {
        // The estimate and the elements that contribute most to it, with
        // their centres.
        const feErrorEstimate& estimate = *run.estimate;
        out.open("error_estimate");
        out.value("percent", estimate.percent());
        out.value("error_norm", estimate.errorNorm);
        out.value("solution_norm", estimate.solutionNorm);
        out.openArray("worst_elements");
        // Each element's centre is the mean of its first nodes, at most four, e.g. nodes at x 0,
        // 2, 2, 0 give x = 1.
        for (const int e : estimate.worstElements(5)) {
            const auto slot = static_cast<std::size_t>(e);
            const int* nodes = r.mesh.nodesOf(slot);
            const int corners = std::min(r.mesh.nodeCountOf(slot), 4);
            double x = 0.0, y = 0.0;
            for (int k = 0; k < corners; ++k) {
                x += r.mesh.x(static_cast<std::size_t>(nodes[k])) / corners;
                y += r.mesh.y(static_cast<std::size_t>(nodes[k])) / corners;
            }
            out.openItem();
            out.integer("element", e + 1);
            out.value("error", estimate.element[slot]);
            out.value("x", x);
            out.value("y", y);
            out.close();
        }
        out.closeArray();
        out.close();
    }

    out.open("times");
    // Each phase name becomes a key, in run.phases' order, before the total.
    for (const auto& [phase, seconds] : run.phases)
        out.value(phase, seconds);
    out.value("total", run.totalSeconds);
    out.close();

    out.open("blas");
    out.string("library", sparse::blas::library());
    out.string("kernel", sparse::blas::kernel());
    out.close();
    out.close();
    return out.text();
}

// symlink_status looks at a link itself, so the link is removed rather than its target; folders
// and other kinds stay, and errors go into ec unreported, so a missing file is no failure.
void clearSummary(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status))
        std::filesystem::remove(path, ec);
}

void writeSummary(const std::filesystem::path& path, const std::string& text)
{
    // A device or a pipe under the name is not replaced by a file.
    std::error_code ec;
    // status follows a link to its target, so a link to a regular file passes these checks.
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status))
        fatal::fail("Cannot create " + path.string() + ": it is a folder.");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        fatal::fail("Cannot create " + path.string() + ": it is not a regular file.");
    outfile::ReplacedFile file;
    if (!file.open(path))
        fatal::fail("Cannot create " + path.string() + ".");
    file.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
    // A failed commit ends the run with a message of its own, apart from a failed open.
    if (!file.commit())
        fatal::fail("Cannot write " + path.string() + ".");
}
