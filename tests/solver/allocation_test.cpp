// Running out of memory while the mesh is built: this executable's operator
// new can be told to fail for one size of block, that of the entity under
// test, so that exactly its allocation fails.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <sstream>

#include "analysis_run.h"
#include "fatal_expect.h"
#include "feModel.h"
#include "feQuad8.h"
#include "feStress.h"
#include "model_text.h"
#include "modelgen.h"

namespace {

// 0: none fails.
std::size_t g_failingSize = 0;

} // namespace

// Every plain form of new and delete goes through malloc and free, so that
// a block is always freed by the allocator that made it.
void* operator new(std::size_t size)
{
    if (g_failingSize != 0 && size == g_failingSize)
        throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return ::operator new(size, tag);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

namespace {

// The bytes of one block of the model's nodes: libstdc++'s deque keeps
// 512 bytes' worth of elements in a block, at least one.
constexpr std::size_t kNodeBlockBytes = sizeof(feNode) < 512 ? 512 / sizeof(feNode) * sizeof(feNode) : sizeof(feNode);

void readModel(std::size_t failing)
{
    const std::string text = solvertest::ModelText().text();
    std::istringstream in(text);
    std::ostringstream console;
    feModel model;
    g_failingSize = failing;
    model.read(in, console);
}

TEST(AllocationDeathTest, NodesAndElementsThatCannotBeMadeEndTheRunWithTheirMessage)
{
    // The model's first element names eight new nodes: the seventh needs a
    // new block of nodes.
    EXPECT_FATAL_ERR(readModel(kNodeBlockBytes), "createDof: Unable to allocate memory.");
    EXPECT_FATAL_OUT(readModel(sizeof(feQuad8)), "Memory error in element construction.");
}

// Room for an element's stresses is made on the thread that computes them,
// either of two: a lack of it on either ends the run with its message.
TEST(AllocationFault, StressesWithoutRoomEndTheRunWithTheirMessage)
{
    // The nine Gauss points' records, with the array's count before them.
    const std::size_t stressBlock = 9 * sizeof(feStress) + sizeof(std::size_t);
    const std::string text = modelgen::toText(modelgen::cantilever(40, 4, 10.0, 1.0, 2.1e5, 0.3, -1.0));
    g_failingSize = stressBlock;
    const solvertest::Analysis failed = solvertest::analyze(text);
    g_failingSize = 0;
    EXPECT_EQ(failed.fatal, "Unable to allocate memory for results storage.");

    const solvertest::Analysis analysed = solvertest::analyze(text);
    EXPECT_EQ(analysed.fatal, "");
}

} // namespace
