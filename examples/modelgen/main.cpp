// modelgen: writes the generated example models.
//
//   modelgen cantilever FILE [NX NY]
//   modelgen plate-hole FILE [NRADIAL NAROUND]
//   modelgen cylinder FILE [NRADIAL NAROUND]
//   modelgen strip FILE NX NY      (a long cantilever strip, for large-model runs)

#include "modelgen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

int usage()
{
    std::cerr << "usage: modelgen cantilever|plate-hole|cylinder|strip FILE [N1 N2]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5)
        return usage();
    const char* kind = argv[1];
    const char* file = argv[2];
    const bool sized = argc == 5;
    const int n1 = sized ? std::atoi(argv[3]) : 0;
    const int n2 = sized ? std::atoi(argv[4]) : 0;
    if (sized && (n1 < 1 || n2 < 1))
        return usage();

    modelgen::Model model;
    if (std::strcmp(kind, "cantilever") == 0)
        model = modelgen::cantilever(sized ? n1 : 40, sized ? n2 : 4, 10.0, 1.0, 2.1e5, 0.3, 1.0);
    else if (std::strcmp(kind, "plate-hole") == 0)
        model = modelgen::plateWithHole(sized ? n1 : 12, sized ? n2 : 16, 1.0, 10.0, 2.1e5, 0.3, 1.0);
    else if (std::strcmp(kind, "cylinder") == 0)
        model = modelgen::thickCylinder(sized ? n1 : 8, sized ? n2 : 12, 1.0, 2.0, 2.1e5, 0.3, 1.0);
    else if (std::strcmp(kind, "strip") == 0 && sized)
        model = modelgen::cantilever(n1, n2, 4.0 * n1 / n2, 1.0, 2.1e5, 0.3, 1.0);
    else
        return usage();

    std::ofstream out(file, std::ios::binary);
    out << modelgen::toText(model);
    out.close();
    if (!out) {
        std::cerr << "modelgen: cannot write " << file << "\n";
        return 1;
    }
    return 0;
}
