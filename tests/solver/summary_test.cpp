// The run's summary (--summary FILE.json): read back with a small JSON
// reader and checked against the same model analysed in-process, which
// gives the same numbers to the bit.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Blas.h"
#include "fatal.h"
#include "feErrorEstimate.h"
#include "feModel.h"
#include "feResults.h"
#include "feSummary.h"
#include "feSystem.h"
#include "model_text.h"
#include "program_run.h"

namespace {

// JSON values as the summary has them: objects, strings, numbers, null
// (arrays, true and false are refused).
struct Json {
    // A value defaults to Null. Object members keep the order of the text, which names() reports.
    // A repeated name is kept, and lookup finds its first occurrence.
    enum class Kind { Null, Number, String, Object, Array } kind = Kind::Null;
    double number = 0.0;
    std::string text;
    std::vector<std::pair<std::string, Json>> members;
    std::vector<Json> items;

    // A linear search for the first matching name. A missing name records a non-fatal failure and
    // returns a shared static Null, so chained lookups go on reading zeros and empty text instead
    // of stopping the test.
    const Json& operator[](const std::string& name) const
    {
        for (const auto& member : members)
            if (member.first == name)
                return member.second;
        static const Json missing;
        ADD_FAILURE() << "no member " << name;
        return missing;
    }
    // The member names in text order, used to check the summary's key order exactly.
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (const auto& member : members)
            all.push_back(member.first);
        return all;
    }
};

// A recursive-descent reader over one string, with at_ as the read position. text_ is a reference,
// so the string must outlive the reader. Here each reader is used within one full expression or on
// a named local.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : text_(text) {}

    // The whole text as one value; false on anything else.
    bool read(Json& value)
    {
        // Whitespace may follow the value. Anything else after it makes the read fail.
        if (!parse(value))
            return false;
        skipSpace();
        return at_ == text_.size();
    }

private:
    void skipSpace()
    {
        // Skips only space, tab, carriage return and newline.
        while (at_ < text_.size() && std::string(" \t\r\n").find(text_[at_]) != std::string::npos)
            ++at_;
    }
    // Skips whitespace before matching, so the callers accept spaces around every token.
    bool take(char c)
    {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool parseString(std::string& out)
    {
        if (!take('"'))
            return false;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            // A raw control character inside a string is refused. It must come escaped.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c == '\\') {
                if (at_ >= text_.size())
                    return false;
                const char e = text_[at_++];
                if (e == 'u') {
                    if (at_ + 4 > text_.size())
                        return false;
                    c = static_cast<char>(std::strtol(text_.substr(at_, 4).c_str(), nullptr, 16));
                    at_ += 4;
                } else {
                    // The two strings run in parallel: the escape letter at position k of from
                    // stands for the character at position k of to, so n gives a newline.
                    const std::string from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
                    const auto k = from.find(e);
                    if (k == std::string::npos)
                        return false;
                    c = to[k];
                }
            }
            out += c;
        }
        // Fails if the loop ran off the end of the text without finding the closing quote.
        return take('"');
    }
    bool parse(Json& value)
    {
        skipSpace();
        if (at_ >= text_.size())
            return false;
        // An object is either empty braces or members separated by commas. After the last member a
        // closing brace must follow.
        if (text_[at_] == '{') {
            value.kind = Json::Kind::Object;
            ++at_;
            if (take('}'))
                return true;
            do {
                std::pair<std::string, Json> member;
                if (!parseString(member.first) || !take(':') || !parse(member.second))
                    return false;
                value.members.push_back(std::move(member));
            } while (take(','));
            return take('}');
        }
        if (text_[at_] == '[') {
            value.kind = Json::Kind::Array;
            ++at_;
            if (take(']'))
                return true;
            do {
                value.items.emplace_back();
                if (!parse(value.items.back()))
                    return false;
            } while (take(','));
            return take(']');
        }
        if (text_[at_] == '"') {
            value.kind = Json::Kind::String;
            return parseString(value.text);
        }
        // null leaves kind at its default Null. The compare looks at four characters only; any
        // letters after them fail later, at the next take or at the end check in read.
        if (text_.compare(at_, 4, "null") == 0) {
            at_ += 4;
            return true;
        }
        // JSON's number form: -?digits[.digits][(e|E)[+-]digits].
        const std::size_t start = at_;
        if (text_[at_] == '-')
            ++at_;
        auto digits = [this] {
            const std::size_t from = at_;
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
                ++at_;
            return at_ > from;
        };
        if (!digits())
            return false;
        // The comma operator consumes the point and then requires digits, so "1." fails.
        if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits()))
            return false;
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
                ++at_;
            if (!digits())
                return false;
        }
        value.kind = Json::Kind::Number;
        // strtod gets exactly the matched span, so text written with enough digits reads back to
        // the same double.
        value.number = std::strtod(text_.substr(start, at_ - start).c_str(), nullptr);
        return true;
    }

    const std::string& text_;
    std::size_t at_ = 0;
};

// Each string must be quoted to the exact JSON text and read back to the original, control and
// UTF-8 bytes included.
TEST(SummaryJson, StringsAndNumbersReadBackAsWritten)
{
    const struct {
        std::string text;
        const char* json;
    } strings[] = {
        {"plane-stress", "\"plane-stress\""},
        {"a \"quoted\" \\ path", "\"a \\\"quoted\\\" \\\\ path\""},
        {"tab\tline\nend\x01", "\"tab\\tline\\nend\\u0001\""},
        {"Gr\xc3\xbc\xc3\x9f" "e", "\"Gr\xc3\xbc\xc3\x9f" "e\""},
    };
    for (const auto& c : strings) {
        EXPECT_EQ(json::quoted(c.text), c.json);
        Json read;
        ASSERT_TRUE(JsonReader(json::quoted(c.text)).read(read)) << c.json;
        EXPECT_EQ(read.text, c.text);
    }
    const struct {
        double value;
        const char* json; // nullptr: any text that reads back as the value
    } numbers[] = {
        {0.0, "0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e-300, "1E-300"},
        {1.0 / 3.0, nullptr},
        {2.0 / 3.0 * 1e17, nullptr},
        {std::numeric_limits<double>::denorm_min(), nullptr},
        {std::numeric_limits<double>::max(), nullptr},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    // Where an exact text is given it must match. Every finite value must read back equal, and
    // infinities and NaN are written as null.
    for (const auto& c : numbers) {
        const std::string text = json::number(c.value);
        if (c.json) {
            EXPECT_EQ(text, c.json) << c.value;
        }
        Json read;
        ASSERT_TRUE(JsonReader(text).read(read)) << text;
        if (std::isfinite(c.value))
            EXPECT_EQ(read.number, c.value) << text;
        else
            EXPECT_EQ(read.kind, Json::Kind::Null) << text;
    }
}

// The same model analysed in-process as varnoki does it.
struct Reference {
    feModel model;
    feSystem system;
    results::AnalysisResults results;

    // The model is read before it is analysed, and results are recovered from the analysed model
    // last. The report text is written into a stream that is then dropped.
    Reference(const std::string& text, feSolverKind kind) : system(kind)
    {
        std::istringstream in(text);
        std::ostringstream report;
        model.read(in);
        system.analyze(model, report);
        results = recoverResults(model);
    }
};

// The node of the smallest or largest value, the first one that has it.
std::size_t extremeNode(const std::vector<double>& values, bool largest)
{
    // Strict comparisons keep the first index on ties: for {2, 5, 5} the largest is at 1. An empty
    // vector gives 0.
    std::size_t at = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
        if (largest ? values[i] > values[at] : values[i] < values[at])
            at = i;
    return at;
}

// The dense path gives the in-process numbers to the bit; the sparse path
// may run other BLAS kernels than this process (varnoki picks its own, see
// Blas.h), which may change the last bits.
double g_tolerance = 0.0;

void expectSame(double got, double wanted, const std::string& what)
{
    // A zero tolerance means an exact match. Otherwise the bound is relative to the wanted value.
    if (g_tolerance == 0.0) {
        EXPECT_EQ(got, wanted) << what;
    } else {
        // The 1e-300 keeps the bound positive when the wanted value is zero, so an exact zero
        // still passes.
        EXPECT_NEAR(got, wanted, g_tolerance * std::abs(wanted) + 1e-300) << what;
    }
}

// The value may differ by the tolerance. The node must match as its 1-based number, and the
// coordinates must match exactly, since they come from the mesh rather than from the solve.
void expectAtNode(const Json& entry, double value, std::size_t node, const results::Mesh& mesh,
                  const std::string& what)
{
    expectSame(entry["value"].number, value, what);
    EXPECT_EQ(entry["node"].number, static_cast<double>(node + 1)) << what;
    EXPECT_EQ(entry["x"].number, mesh.x(node)) << what;
    EXPECT_EQ(entry["y"].number, mesh.y(node)) << what;
}

class SummaryRun : public solvertest::ProgramTest {};

TEST_F(SummaryRun, HoldsTheFiguresOfTheRun)
{
    // The default model text: 13 nodes and 2 elements, as the counts below expect.
    const std::string model = solvertest::ModelText{}.text();
    solvertest::writeFile(path("model.txt"), model);
    // An earlier file of the name is replaced whole.
    solvertest::writeFile(path("run.json"), std::string(100000, 'x'));
    const struct {
        const char* solver;
        feSolverKind kind;
        std::vector<std::string> phases;
    } cases[] = {
        {"dense", feSolverKind::Dense, {"reading", "assembling", "solving", "stresses", "writing"}},
        {"sparse", feSolverKind::Sparse, {"reading", "assembling", "ordering", "factorization", "stresses", "writing"}},
    };
    for (const auto& c : cases) {
        // With -q the console must stay empty. The summary goes to run.json in the test directory.
        const auto result = run("", {"-q", "--solver", c.solver, "--summary", "run.json", "model.txt"});
        ASSERT_EQ(result.status, 0) << c.solver << result.console;
        EXPECT_EQ(result.console, "") << c.solver;
        // No temporary .part file is left behind once the summary is in place.
        EXPECT_FALSE(std::filesystem::exists(path("run.json.part"))) << c.solver;
        Json summary;
        const std::string text = solvertest::readFile(path("run.json"));
        ASSERT_TRUE(JsonReader(text).read(summary)) << text;
        ASSERT_EQ(summary.kind, Json::Kind::Object);
        // Exactly these keys, in this order.
        EXPECT_EQ(summary.names(),
                  (std::vector<std::string>{"program", "version", "analysis", "solver", "counts", "displacement",
                                            "stresses", "reactions", "applied_loads", "strain_energy", "residual",
                                            "error_estimate", "times", "blas"}));

        Reference reference(model, c.kind);
        // An exact match on the dense path. The sparse path may change the last bits, so it gets a
        // relative 1e-12.
        g_tolerance = c.kind == feSolverKind::Dense ? 0.0 : 1e-12;
        EXPECT_EQ(summary["program"].text, "varnoki");
        EXPECT_EQ(summary["version"].text, TOOLSET_VERSION);
        EXPECT_EQ(summary["analysis"].text, "plane-stress");
        EXPECT_EQ(summary["solver"].text, c.solver);
        const Json& counts = summary["counts"];
        const std::pair<const char*, double> wanted[] = {
            {"nodes", 13}, {"elements", 2}, {"equations", 23}, {"materials", 1},
            {"prescribed_displacements", 3}, {"point_loads", 2}, {"edge_pressures", 1}};
        // The counts object holds exactly these seven members.
        EXPECT_EQ(counts.members.size(), std::size(wanted));
        for (const auto& [name, value] : wanted)
            EXPECT_EQ(counts[name].number, value) << name;

        const results::AnalysisResults& r = reference.results;
        // Squared magnitudes pick the same node as the true magnitudes. The value checked is the
        // hypot at that node.
        std::vector<double> magnitude;
        for (std::size_t i = 0; i < r.ux.size(); ++i)
            magnitude.push_back(r.ux[i] * r.ux[i] + r.uy[i] * r.uy[i]);
        const std::size_t far = extremeNode(magnitude, true);
        const Json& largest = summary["displacement"]["max_magnitude"];
        expectAtNode(largest, std::hypot(r.ux[far], r.uy[far]), far, r.mesh, "displacement");
        expectSame(largest["ux"].number, r.ux[far], "ux");
        expectSame(largest["uy"].number, r.uy[far], "uy");

        const std::pair<const char*, const std::vector<double>*> fields[] = {
            {"SIGXX", &r.nodal.xx}, {"SIGYY", &r.nodal.yy}, {"SIGZZ", &r.nodal.zz},
            {"SIGXY", &r.nodal.xy}, {"SIGVM", &r.sigvm}};
        // Exactly five stress fields, each with its minimum and its maximum node.
        EXPECT_EQ(summary["stresses"].members.size(), std::size(fields));
        for (const auto& [name, values] : fields) {
            for (bool high : {false, true}) {
                const std::size_t node = extremeNode(*values, high);
                expectAtNode(summary["stresses"][name][high ? "max" : "min"], (*values)[node], node, r.mesh,
                             std::string(name) + (high ? " max" : " min"));
            }
        }

        const feReactions& reactions = reference.system.getReactions();
        expectSame(summary["reactions"]["fx"].number, reactions.reactionSumX(), "reactions fx");
        expectSame(summary["reactions"]["fy"].number, reactions.reactionSumY(), "reactions fy");
        // Applied loads come from the input alone, so they must match exactly on either path.
        EXPECT_EQ(summary["applied_loads"]["fx"].number, reactions.appliedSumX());
        EXPECT_EQ(summary["applied_loads"]["fy"].number, reactions.appliedSumY());
        EXPECT_NEAR(summary["applied_loads"]["fx"].number, 2.5, 1e-12);
        expectSame(summary["strain_energy"].number, reactions.strainEnergy(), "strain energy");
        EXPECT_GT(reactions.strainEnergy(), 0.0);
        // The residual is compared exactly only on the dense path. Both paths must keep it below
        // 1e-14.
        if (c.kind == feSolverKind::Dense) {
            EXPECT_EQ(summary["residual"].number, reference.system.getResidual());
        }
        EXPECT_LT(summary["residual"].number, 1e-14);

        // The estimate as the program computes it, and its two elements,
        // largest error first.
        const feErrorEstimate estimate = estimateError(reference.model);
        const Json& error = summary["error_estimate"];
        expectSame(error["percent"].number, estimate.percent(), "estimated error");
        expectSame(error["error_norm"].number, estimate.errorNorm, "error norm");
        expectSame(error["solution_norm"].number, estimate.solutionNorm, "solution norm");
        const Json& worst = error["worst_elements"];
        ASSERT_EQ(worst.kind, Json::Kind::Array);
        ASSERT_EQ(worst.items.size(), 2u);
        for (std::size_t k = 0; k < worst.items.size(); ++k) {
            // worstElements gives 0-based indices, largest error first. The summary numbers
            // elements from 1. Five are asked for, but the model has only two.
            const int element = estimate.worstElements(5)[k];
            EXPECT_EQ(worst.items[k]["element"].number, element + 1);
            expectSame(worst.items[k]["error"].number, estimate.element[static_cast<std::size_t>(element)], "error");
        }
        EXPECT_GE(worst.items[0]["error"].number, worst.items[1]["error"].number);
        // The first element's corners are (0, 0), (1, 0), (1, 1), (0, 1).
        const Json& first = worst.items[0]["element"].number == 1 ? worst.items[0] : worst.items[1];
        EXPECT_EQ(first["x"].number, 0.5);
        EXPECT_EQ(first["y"].number, 0.5);

        // The phase names are expected in this order, followed by total.
        std::vector<std::string> phases = c.phases;
        phases.push_back("total");
        EXPECT_EQ(summary["times"].names(), phases) << c.solver;
        double sum = 0.0;
        // Every phase time is a non-negative number, and the phases together take no more than the
        // total.
        for (const auto& [phase, seconds] : summary["times"].members) {
            EXPECT_EQ(seconds.kind, Json::Kind::Number) << phase;
            EXPECT_GE(seconds.number, 0.0) << phase;
            if (phase != "total")
                sum += seconds.number;
        }
        EXPECT_LE(sum, summary["times"]["total"].number);
        // As varnoki --version names them.
        const auto version = run("", {"--version"});
        EXPECT_NE(version.console.find("\nBLAS: " + summary["blas"]["library"].text + ", kernel " +
                                       summary["blas"]["kernel"].text + "\n"),
                  std::string::npos)
            << version.console;
        // The library must also be the one this test process reports.
        EXPECT_EQ(summary["blas"]["library"].text, sparse::blas::library());
    }
}

} // namespace
