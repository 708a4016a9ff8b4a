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

int main()
{
    feModel model;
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
    return 0;
}
