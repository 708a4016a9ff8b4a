#pragma once
// Compares two output files of the solver number by number, as printed.
//
// Lines must match in their words; each printed number must be the same text,
// or, where the last printed digit may turn on rounding, lie within `relative`
// of the largest magnitude printed on lines of its length (the lines of one
// table: node lines, stress lines ...), so rounding noise around zero counts
// as zero.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace solvertest {

namespace detail {

inline std::vector<std::vector<std::string>> words(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        lines.emplace_back();
        for (std::string w; words >> w;)
            lines.back().push_back(w);
    }
    return lines;
}

inline bool number(const std::string& word, double& value)
{
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return !word.empty() && end == word.c_str() + word.size();
}

} // namespace detail

// Empty when the files agree; otherwise where and how they first differ.
inline std::string printedDifference(const std::string& expected, const std::string& actual, double relative)
{
    const auto a = detail::words(expected);
    const auto b = detail::words(actual);
    if (a.size() != b.size())
        return "line counts " + std::to_string(a.size()) + " and " + std::to_string(b.size());

    std::map<std::size_t, double> scale; // by words on the line
    for (const auto& line : a)
        for (const std::string& word : line) {
            double v = 0.0;
            if (detail::number(word, v))
                scale[line.size()] = std::max(scale[line.size()], std::abs(v));
        }

    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        if (a[i].size() != b[i].size())
            return where + "different words";
        for (std::size_t k = 0; k < a[i].size(); ++k) {
            if (a[i][k] == b[i][k])
                continue;
            double x = 0.0;
            double y = 0.0;
            if (!detail::number(a[i][k], x) || !detail::number(b[i][k], y))
                return where + a[i][k] + " and " + b[i][k];
            if (std::abs(x - y) > relative * scale[a[i].size()])
                return where + a[i][k] + " and " + b[i][k];
        }
    }
    return "";
}

} // namespace solvertest
