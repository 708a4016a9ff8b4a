#include "model_file_input.h"

#include <sstream>
#include <streambuf>
#include <string>

#include "fatal.h"
#include "feModel.h"
#include "feSystem.h"
#include "talmerion/model.h"

namespace fuzzinput {

namespace {

// The bytes as a stream that cannot seek, as a pipe is: the reader cannot
// measure what is left and bounds the counts by a fixed ceiling instead.
class UnseekableBuffer : public std::streambuf {
public:
    explicit UnseekableBuffer(std::string& text)
    {
        char* begin = text.data();
        setg(begin, begin, begin + text.size());
    }
};

// The dense analysis costs n^3 in the equation count n: above this bound one
// input would take longer than the fuzzer should spend on it.
constexpr int kMaxAnalysedNodes = 40;

void solverRun(const std::string& text)
{
    std::istringstream in(text);
    std::ostringstream console;
    std::ostringstream report;
    std::ostringstream contour;
    feModel model;
    try {
        model.read(in, console);
        model.printInput(report);
        if (model.getNumNodes() > kMaxAnalysedNodes)
            return;
        feSystem system;
        system.analyze(model, report);
        model.printResults(report);
        model.writeContourFile(contour);
    } catch (const fatal::Error&) {
        // A fatal message is an ordinary outcome of a faulty file.
    }
}

void earlierProgramRun(std::string text)
{
    UnseekableBuffer buffer(text);
    std::istream in(&buffer);
    std::ostringstream report;
    std::ostringstream contour;
    talmerion::feModel model;
    try {
        model.read(in);
        model.printInput(report);
        model.writeContourFile(contour);
    } catch (const fatal::Error&) {
    }
}

} // namespace

void runModelFile(const std::uint8_t* data, std::size_t size)
{
    fatal::ScopedThrowingHandler throwing;
    const std::string text(reinterpret_cast<const char*>(data), size);
    solverRun(text);
    earlierProgramRun(text);
}

} // namespace fuzzinput
