#pragma once
// Model-file texts for the reader tests: a valid two-element model split
// into its sections, so that a case changes only the section it is about.

#include <string>

namespace solvertest {

struct ModelText {
    std::string title = "Two elements side by side, clamped on the left";
    std::string counts = " 13 2 1 1";
    std::string materials = "1 2.1e5 0.3 0.0  0 0 0 0 0 0 0 0 0";
    std::string elements = "1 1  1 2 3 4 5 6 7 8\n"
                           "2 1  3 9 10 11 12 13 5 4";
    std::string nodes = "1 0.0 0.0\n2 0.5 0.0\n3 1.0 0.0\n4 1.0 0.5\n5 1.0 1.0\n6 0.5 1.0\n"
                        "7 0.0 1.0\n8 0.0 0.5\n9 1.5 0.0\n10 2.0 0.0\n11 2.0 0.5\n12 2.0 1.0\n"
                        "13 1.5 1.0";
    std::string bcCounts = "3 2 1";
    std::string essentials = "1 1 UX 0.0\n2 1 UY 0.0\n3 7 UX 0.0";
    std::string points = "1 12 FY -10.0\n2 10 FX 5.0";
    std::string naturals = "1 10 11 12 2.5";

    std::string text() const
    {
        return title + "\n" + counts + "\n" + materials + "\n" + elements + "\n" + nodes + "\n" + bcCounts +
               "\n" + essentials + "\n" + points + "\n" + naturals + "\n";
    }
};

} // namespace solvertest
