// Every input that the fuzzers kept (fuzz/corpus) and every hand-written seed
// (fuzz/seeds) goes once more through the fuzz targets' bodies: what a
// fuzzer once found stays fixed, and the sanitizer build checks each input
// for memory errors and undefined behaviour.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis_data_input.h"
#include "model_file_input.h"
#ifdef HARDENING_WITH_VIEWER
#include "contour_file_input.h"
#include "vtu_file_input.h"
#endif
#ifdef HARDENING_WITH_CASE_FILE
#include "case_file_input.h"
#include "mesh_file_input.h"
#endif

namespace {

// The files of fuzz/corpus/<target> and fuzz/seeds/<target>, sorted.
std::vector<std::filesystem::path> inputsOf(const std::string& target)
{
    std::vector<std::filesystem::path> files;
    // Corpus files come before seeds. A missing directory of either kind is skipped rather than
    // failing the test, and only regular files are taken.
    for (const char* kind : {"corpus", "seeds"}) {
        const auto dir = std::filesystem::path(FUZZ_DIR) / kind / target;
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    }
    // Sorting makes the replay order, and so the order of failures, the same on every run whatever
    // order the directory iteration yields.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path)
{
    // Binary mode and istreambuf_iterator keep every byte, NUL and whitespace included, so the
    // target receives the file exactly as stored; a file that cannot be opened gives an empty
    // vector.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzCorpus, ModelFileInputsRunThrough)
{
    const auto files = inputsOf("model_file");
    // ASSERT ends the test when no input was found, so a wrong FUZZ_DIR or an empty corpus fails
    // the test instead of passing with nothing replayed.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        // Every failure reported inside the target body carries this file name.
        SCOPED_TRACE(file.filename().string());
        const auto bytes = bytesOf(file);
        // The body returns nothing to check; the test fails only through a crash, a failed
        // expectation inside the body, or a sanitizer report.
        fuzzinput::runModelFile(bytes.data(), bytes.size());
    }
}

TEST(FuzzCorpus, AnalysisDataInputsRunThrough)
{
    const auto files = inputsOf("analysis_data");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto bytes = bytesOf(file);
        fuzzinput::runAnalysisData(bytes.data(), bytes.size());
    }
}

#ifdef HARDENING_WITH_CASE_FILE
TEST(FuzzCorpus, CaseFileInputsRunThrough)
{
    const auto files = inputsOf("case_file");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto bytes = bytesOf(file);
        fuzzinput::runCaseFile(bytes.data(), bytes.size());
    }
}

TEST(FuzzCorpus, MeshFileAndRecordInputsRunThrough)
{
    // Both targets share one test. The ASSERT returns from the whole test, so a target without
    // inputs also stops the replay of any target after it.
    for (const char* target : {"mesh_file", "mesh_records"}) {
        const auto files = inputsOf(target);
        ASSERT_FALSE(files.empty()) << target;
        for (const auto& file : files) {
            SCOPED_TRACE(file.filename().string());
            const auto bytes = bytesOf(file);
            // The target name chooses the body: anything but "mesh_file" goes to runMeshRecords.
            if (std::string(target) == "mesh_file")
                fuzzinput::runMeshFile(bytes.data(), bytes.size());
            else
                fuzzinput::runMeshRecords(bytes.data(), bytes.size());
        }
    }
}
#endif

#ifdef HARDENING_WITH_VIEWER
TEST(FuzzCorpus, ContourFileInputsRunThroughAndReadBackTheSame)
{
    // Called before the loop, so every input of this target runs after it.
    fuzzinput::ensureGuiApplication();
    const auto files = inputsOf("contour_file");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        const auto bytes = bytesOf(file);
        // These bodies return a bool. A false return fails the test with the file name, and the
        // replay goes on with the next file.
        EXPECT_TRUE(fuzzinput::runContourFile(bytes.data(), bytes.size())) << file.filename().string();
    }
}

TEST(FuzzCorpus, VtuFileInputsRunThroughAContourFile)
{
    fuzzinput::ensureGuiApplication();
    const auto files = inputsOf("vtu_file");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        const auto bytes = bytesOf(file);
        EXPECT_TRUE(fuzzinput::runVtuFile(bytes.data(), bytes.size())) << file.filename().string();
    }
}
#endif

} // namespace
