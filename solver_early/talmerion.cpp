// talmerion: the mesh of one model file, echoed and written as a contour
// data file.
//
// Asks for the model file, reads it as far as its node records, and writes
// the report "finite.out" and the contour data file "MeshData.con" in the
// current directory; nothing is analysed and nothing more is written to the
// console. A fault ends the run with its message and exit status 1; the
// files keep what was written up to then.

#include <fstream>
#include <iostream>

#include "consoleprompt.h"
#include "talmerion/model.h"

int main()
{
    std::ifstream input;
    if (!console::openModelFile(std::cin, std::cout, input))
        return 0;
    std::ofstream report("finite.out");
    std::ofstream contour("MeshData.con");

    talmerion::feModel model;
    model.read(input);
    input.close();

    model.printInput(report);
    // A fault while writing the contour file ends the process without
    // unwinding: the echo must be in its file by then.
    report.flush();
    model.writeContourFile(contour);
    return 0;
}
