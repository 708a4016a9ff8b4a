// The mesh program's entities: nodes that get their DOFs from the elements,
// and the end of a run whose per-node values cannot be allocated.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "fatal.h"
#include "fatal_expect.h"
#include "outputfile.h"
#include "talmerion/meshContour.h"
#include "talmerion/model.h"

namespace {

// createDof is checked to be idempotent: the second call keeps the same DOF object, same address
// and the 2.5 set before, and creating DOF 1 leaves DOF 0 absent.
TEST(TalmerionNode, IsBornWithoutDofsAndCreatesEachOnlyOnce)
{
    talmerion::feNode node(4);
    EXPECT_FALSE(node.hasDof(0));
    EXPECT_FALSE(node.hasDof(1));

    node.createDof(1);
    EXPECT_FALSE(node.hasDof(0));
    ASSERT_TRUE(node.hasDof(1));
    feDof* first = &node.getDof(1);
    first->setValue(2.5);
    node.createDof(1);
    EXPECT_EQ(&node.getDof(1), first);
    EXPECT_EQ(node.getDof(1).getValue(), 2.5);
}

TEST(TalmerionNode, GetsItsDofsFromTheFirstElementThatUsesIt)
{
    talmerion::feElasticMaterial material(1, 2.1e5, 0.3);
    // Nine nodes with ids 1 to 9, of which the element gets the first eight as ::feNode pointers;
    // the ninth shows that only the element's own nodes gain DOFs.
    std::unique_ptr<talmerion::feNode> nodes[9];
    for (int k = 0; k < 9; ++k)
        nodes[k] = std::make_unique<talmerion::feNode>(k + 1);
    ::feNode* elementNodes[8];
    for (int k = 0; k < 8; ++k)
        elementNodes[k] = nodes[k].get();
    // A DOF made before the element exists; the element must reuse it, not replace it.
    nodes[0]->createDof(0);
    feDof* existing = &nodes[0]->getDof(0);

    talmerion::feQuad8 element(1, material, 8, elementNodes);
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(nodes[k]->hasDof(0) && nodes[k]->hasDof(1)) << k;
    EXPECT_EQ(&nodes[0]->getDof(0), existing);
    EXPECT_FALSE(nodes[8]->hasDof(0) || nodes[8]->hasDof(1));
}

TEST(TalmerionModel, KeepsTheTitleAndGivesEveryNodeItsDofs)
{
    fatal::ScopedThrowingHandler throwing;
    std::ifstream in(std::filesystem::path(TALMERION_TEST_DATA) / "two_elements.txt");
    talmerion::feModel model;
    model.read(in);
    // The title is kept whole, spaces and all.
    EXPECT_EQ(model.getTitle(), "Two elements side by side, materials numbered 7 and 8");
    ASSERT_EQ(model.getNumNodes(), 13);
    for (int i = 0; i < model.getNumNodes(); ++i)
        EXPECT_TRUE(model.getNode(i).hasDof(0) && model.getNode(i).hasDof(1)) << i;
}

TEST(TalmerionMeshFileDeathTest, EndsWhenThePerNodeValuesCannotBeAllocated)
{
    // One more than any std::vector can hold, so the allocation fails on size alone, before any
    // memory is asked for.
    const std::size_t tooMany = std::vector<double>().max_size() + 1;
    EXPECT_FATAL_OUT(talmerion::zeroNodalValues(tooMany), "Unable to allocate memory for sigxx storage.");
#if !defined(__SANITIZE_ADDRESS__)
    // Within the size a vector accepts, but far beyond any address space;
    // the sanitizer's allocator ends the process instead of failing.
    const std::size_t beyondMemory = std::size_t{1} << 59;
    // 2^59 doubles is 2^62 bytes: accepted by the vector's size limit, refused by the allocator.
    EXPECT_FATAL_OUT(talmerion::zeroNodalValues(beyondMemory), "Unable to allocate memory for sigxx storage.");
#endif
}

// The stop comes after the echo was written: the report keeps all of it, in
// whole lines, although the process ends without unwinding.
TEST(TalmerionMeshFileDeathTest, StopLeavesTheEchoInTheReport)
{
    // The echo is first made in this process by a normal read, as the reference the stopped run's
    // file is compared with.
    const std::filesystem::path data = std::filesystem::path(TALMERION_TEST_DATA) / "two_elements.txt";
    std::ostringstream echo;
    {
        fatal::ScopedThrowingHandler throwing;
        std::ifstream in(data);
        talmerion::feModel model;
        model.read(in);
        model.printInput(echo);
    }
    std::string folder = (std::filesystem::temp_directory_path() / "talmerion_stop_XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string's own buffer with a unique name and creates that
    // folder, so runs cannot share a report.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::filesystem::path report = std::filesystem::path(folder) / "finite.out";
    // In the child, the model is read and echoed into a LineFile and then the allocation stops the
    // run; what reaches disk shows what the file held when the process ended.
    EXPECT_FATAL_OUT(
        {
            outfile::LineFile out;
            out.open(report);
            std::ifstream in(data);
            talmerion::feModel model;
            model.read(in);
            model.printInput(out);
            talmerion::zeroNodalValues(std::vector<double>().max_size() + 1);
        },
        "Unable to allocate memory for sigxx storage.");
    // Binary mode keeps the line ends as written, so the comparison is exact.
    std::ifstream written(report, std::ios::binary);
    std::ostringstream text;
    text << written.rdbuf();
    EXPECT_EQ(text.str(), echo.str());
    std::filesystem::remove_all(folder);
}

} // namespace
