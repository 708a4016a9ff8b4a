// Running out of memory while the mesh is built and the stresses are
// computed: the n-th request of one size of block, that of the entity under
// test, fails (see replaced_allocation.h).

#include <gtest/gtest.h>

#include <sstream>

#include "analysis_run.h"
#include "fatal_expect.h"
#include "feModel.h"
#include "feQuad8.h"
#include "feStress.h"
#include "model_text.h"
#include "modelgen.h"
#include "replaced_allocation.h"

namespace {

// The bytes of one block of a deque of T: libstdc++ keeps 512 bytes' worth
// of elements in a block, at least one. The model keeps its nodes and its
// elements so, each deque with its first block from the start.
template <typename T>
constexpr std::size_t blockBytes()
{
    return sizeof(T) < 512 ? 512 / sizeof(T) * sizeof(T) : sizeof(T);
}

void readModel(const std::string& text, std::size_t failing, int served)
{
    std::istringstream in(text);
    std::ostringstream console;
    feModel model;
    testsupport::failAllocation(failing, served);
    model.read(in, console);
}

TEST(AllocationDeathTest, NodesAndElementsThatCannotBeMadeEndTheRunWithTheirMessage)
{
    // The first element names eight new nodes: the seventh needs the first
    // new block of nodes.
    const std::string twoElements = solvertest::ModelText().text();
    EXPECT_FATAL_ERR(readModel(twoElements, blockBytes<feNode>(), 0), "createDof: Unable to allocate memory.");

    // Six elements on the same eight nodes: the seventh node's block comes
    // first, then the sixth element needs a new block of elements.
    solvertest::ModelText sixElements;
    sixElements.counts = " 8 6 1 1";
    sixElements.elements.clear();
    for (int e = 1; e <= 6; ++e)
        sixElements.elements += std::to_string(e) + " 1  1 2 3 4 5 6 7 8\n";
    sixElements.nodes = "1 0.0 0.0\n2 0.5 0.0\n3 1.0 0.0\n4 1.0 0.5\n5 1.0 1.0\n6 0.5 1.0\n7 0.0 1.0\n8 0.0 0.5";
    sixElements.points = "1 5 FY -10.0\n2 3 FX 5.0";
    sixElements.naturals = "1 3 4 5 2.5";
    const int nodeBlocksFirst = blockBytes<feQuad8>() == blockBytes<feNode>() ? 1 : 0;
    EXPECT_FATAL_OUT(readModel(sixElements.text(), blockBytes<feQuad8>(), nodeBlocksFirst),
                     "Memory error in element construction.");
}

// Room for an element's stresses is made on the thread that computes them,
// either of two: a lack of it on either ends the run with its message.
TEST(AllocationFault, StressesWithoutRoomEndTheRunWithTheirMessage)
{
    // The nine Gauss points' records, with the array's count before them.
    const std::size_t stressBlock = 9 * sizeof(feStress) + sizeof(std::size_t);
    const std::string text = modelgen::toText(modelgen::cantilever(40, 4, 10.0, 1.0, 2.1e5, 0.3, -1.0));
    testsupport::failAllocation(stressBlock);
    const solvertest::Analysis failed = solvertest::analyze(text);
    testsupport::failAllocation(0);
    EXPECT_EQ(failed.fatal, "Unable to allocate memory for results storage.");

    const solvertest::Analysis analysed = solvertest::analyze(text);
    EXPECT_EQ(analysed.fatal, "");
}

} // namespace
