// talmerion: the mesh of one model file, echoed and written as a contour
// data file.
//
//   talmerion [OPTION]... [MODEL]
//
// Reads the model file MODEL, or asks for its name when none is given, as far
// as its node records, and writes the report "finite.out" and the contour
// data file "MeshData.con" into the current folder or the one given by
// --output-dir; nothing is analysed and nothing more is written to the
// console. A fault ends the run with its message and exit status 1, the files
// keeping what was written up to then; a command line that cannot be
// understood ends it with status 2.

#include <fstream>
#include <iostream>

#include "commandline.h"
#include "consolerun.h"
#include "outputfile.h"
#include "talmerion/model.h"

int main(int argc, char** argv)
{
    cli::CommandLine commandLine(
        "talmerion", TOOLSET_VERSION, "[MODEL]", 1,
        "Reads the mesh of the model file MODEL and writes its echo \"finite.out\"\n"
        "and the mesh-only contour data file \"MeshData.con\".\n"
        "Without MODEL, asks for the model file's name on the console.\n",
        "Exit status: 0 on success, 1 on a fault in the model (the message is\n"
        "written to the console), 2 on a command line not understood.\n");
    commandLine.addOption({'o', "output-dir", "DIR",
                           "write the output files into the folder DIR (which\n"
                           "must exist) instead of the current one"});
    const cli::Invocation invocation = commandLine.parse(argc, argv);
    if (const auto status = console::answerWithoutRunning(commandLine, invocation, std::cout, std::cerr))
        return *status;
    console::OutputFolder folder(invocation.value("output-dir"));

    std::ifstream input;
    if (!console::openModel(invocation.operands, std::cin, std::cout, input))
        return 0;
    outfile::LineFile report;
    outfile::LineFile contour;
    folder.lock();
    folder.create(report, "finite.out");
    folder.create(contour, "MeshData.con");

    talmerion::feModel model;
    model.read(input);
    input.close();

    model.printInput(report);
    model.writeContourFile(contour);
    folder.close({{report, "finite.out"}, {contour, "MeshData.con"}});
    return 0;
}
