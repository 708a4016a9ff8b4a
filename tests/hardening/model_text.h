#pragma once
// A one-element model file in sections, restrained against rigid motion and
// loaded by point loads and an edge pressure, so that a case can cut the file
// after any section or change one section.

#include <functional>
#include <string>
#include <vector>

namespace hardening {

struct ModelSections {
    std::string title = "One element under tension";
    std::string counts = " 8 1 1 1";
    std::string materials = "1 2.1e5 0.3 0.0  0 0 0 0 0 0 0 0 0";
    std::string elements = "1 1  1 2 3 4 5 6 7 8";
    std::string nodes = "1 0.0 0.0\n2 0.5 0.0\n3 1.0 0.0\n4 1.0 0.5\n5 1.0 1.0\n6 0.5 1.0\n7 0.0 1.0\n8 0.0 0.5";
    std::string bcCounts = "3 2 1";
    std::string essentials = "1 1 UX 0.0\n2 1 UY 0.0\n3 7 UX 0.0";
    std::string points = "1 3 FX 5.0\n2 5 FX 5.0";
    std::string naturals = "1 3 4 5 -2.5";

    std::vector<const std::string*> inOrder() const
    {
        return {&title, &counts, &materials, &elements, &nodes, &bcCounts, &essentials, &points, &naturals};
    }

    // The file up to and with the first `sections` sections, each with its
    // line end.
    std::string firstSections(std::size_t sections) const
    {
        std::string text;
        const auto all = inOrder();
        for (std::size_t k = 0; k < sections && k < all.size(); ++k)
            text += *all[k] + "\n";
        return text;
    }

    std::string text() const { return firstSections(9); }

    // The model with one change made to its sections.
    static ModelSections changed(const std::function<void(ModelSections&)>& change)
    {
        ModelSections m;
        change(m);
        return m;
    }
};

} // namespace hardening
