#pragma once
// What a console program's command line decides about its run: whether it
// runs at all (--help, --version, a usage error), where the model file comes
// from and into which folder the output files go.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "commandline.h"
#include "outputfile.h"

namespace console {

// Answers --help and --version on `out` and a usage error on `err`; returns
// the exit status when the program stops there, nothing when it runs.
std::optional<int> answerWithoutRunning(const cli::CommandLine& commandLine, const cli::Invocation& invocation,
                                        std::ostream& out, std::ostream& err);

// Opens the model file named on the command line or, with none named, asks
// for it on the console (openModelFile). A named file that cannot be read as
// a model ends the run with "No such file.". False only when the console
// input ended at the prompt.
bool openModel(const std::vector<std::string>& operands, std::istream& in, std::ostream& out,
               std::ifstream& file);

// The folder the output files go into: the one named, or the current one.
class OutputFolder {
public:
    // A named folder that does not exist ends the run.
    explicit OutputFolder(const std::string& folder);
    // Lets go of the folder (see lock).
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Claims the folder for this run until the object goes: another run
    // that writes its files there at the same time would replace them
    // under this one, which would go on writing into files no longer in
    // the folder. A folder another run holds ends this run before it
    // writes anything. Where the file system keeps no such locks the
    // folder is used as it is.
    void lock();

    std::filesystem::path file(const std::string& name) const { return folder_ / name; }
    // Creates or empties the file for writing; ends the run if it cannot.
    void create(outfile::LineFile& stream, const std::string& name) const;
    // Closes the file; ends the run if any of what was written to it was lost.
    void close(outfile::LineFile& stream, const std::string& name) const;
    // Closes every file; ends the run naming each of them of which anything
    // written was lost (each ends after its last complete line).
    struct NamedFile {
        outfile::LineFile& stream;
        const char* name;
    };
    void close(std::initializer_list<NamedFile> files) const;

    // Removes what an earlier run left under the name of a file that is
    // written whole at the end (so that a run that stops before leaves no
    // file that passes for its result); ends the run if the name is taken
    // by something that cannot be replaced.
    void clear(const std::string& name) const;
    // Starts the file under its temporary name; ends the run if it cannot.
    void create(outfile::ReplacedFile& file, const std::string& name) const;
    // Gives the complete file its name; ends the run if it cannot.
    void commit(outfile::ReplacedFile& file, const std::string& name) const;

private:
    std::filesystem::path folder_;
    int lock_ = -1;
};

} // namespace console
