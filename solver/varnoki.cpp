// varnoki: two-dimensional linear elastic stress analysis of one model file.
//
// Asks for the model file, reads it, and writes the report "finite.out" and
// the contour data file "finite.con" in the current directory. A fault ends
// the run with its message and exit status 1; the files keep what was
// written up to then.

#include <fstream>
#include <iostream>

#include "consoleprompt.h"
#include "feModel.h"
#include "feSystem.h"

int main()
{
    feModel model;
    feSystem system;
    std::ifstream input;
    std::ofstream report;
    std::ofstream contour;

    if (!console::openModelFile(std::cin, std::cout, input))
        return 0;
    report.open("finite.out");
    contour.open("finite.con");

    model.read(input);
    input.close();

    model.printInput(report);
    // A fault in the analysis ends the process without unwinding: the echo
    // must be in the file by then.
    report.flush();
    system.analyze(model, report);
    model.printResults(report);
    model.writeContourFile(contour);

    contour.close();
    report.close();
    return 0;
}
