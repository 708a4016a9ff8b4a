#include "conversioncase.h"

#include <cstddef>

#include "modeltokens.h"

namespace msh2model {

namespace {

std::string quoted(const std::string& text)
{
    std::string shown;
    for (unsigned char c : text) {
        if (shown.size() >= 60) {
            shown += "...";
            break;
        }
        if (c < 0x20 || c >= 0x7f) {
            static const char hex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 15];
        } else {
            shown += static_cast<char>(c);
        }
    }
    return "'" + shown + "'";
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "GROUP:REST" split at the last colon; false without a colon or a group.
bool splitGroup(const std::string& value, std::string& group, std::string& rest)
{
    const auto colon = value.rfind(':');
    if (colon == std::string::npos)
        return false;
    group = trimmed(value.substr(0, colon));
    rest = trimmed(value.substr(colon + 1));
    return !group.empty();
}

std::vector<std::string> splitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        parts.push_back(trimmed(text.substr(start, comma - start)));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

bool parseNumber(const std::string& text, double& value)
{
    return modelfile::parseReal(text, value);
}

// "UX=0.1,UY=0" into the two flags and values, with the words a direction
// may take (UX, UY or FX, FY).
std::string parseComponents(const std::string& rest, const char* xWord, const char* yWord, bool& hasX,
                            bool& hasY, double& x, double& y)
{
    const std::string expected = std::string(xWord) + "=VALUE and/or " + yWord + "=VALUE";
    for (const std::string& part : splitCommas(rest)) {
        const auto equals = part.find('=');
        if (equals == std::string::npos)
            return "expected " + expected + ", not " + quoted(part);
        const std::string word = trimmed(part.substr(0, equals));
        const std::string number = trimmed(part.substr(equals + 1));
        double value = 0.0;
        if (!parseNumber(number, value))
            return "invalid number " + quoted(number) + " for " + quoted(word);
        bool* flag = nullptr;
        double* target = nullptr;
        if (word == xWord) {
            flag = &hasX;
            target = &x;
        } else if (word == yWord) {
            flag = &hasY;
            target = &y;
        } else {
            return "unknown direction " + quoted(word) + " (" + xWord + " or " + yWord + ")";
        }
        if (*flag)
            return quoted(word) + " given twice";
        *flag = true;
        *target = value;
    }
    return "";
}

std::string addMaterial(Case& target, const std::string& value)
{
    MaterialOption entry;
    std::string rest;
    if (!splitGroup(value, entry.group, rest))
        return "expected GROUP:E,NU, not " + quoted(value);
    const auto parts = splitCommas(rest);
    if (parts.size() != 2 || !parseNumber(parts[0], entry.E) || !parseNumber(parts[1], entry.nu))
        return "expected two numbers E,NU after " + quoted(entry.group) + ", not " + quoted(rest);
    if (!(entry.E > 0.0))
        return "Young's modulus of " + quoted(entry.group) + " must be positive";
    if (!(entry.nu > -1.0 && entry.nu < 1.0))
        return "Poisson's ratio of " + quoted(entry.group) + " must lie between -1 and 1";
    target.materials.push_back(entry);
    return "";
}

// "GROUP:UX=V,UY=V" (or FX, FY) into the list. A group may appear once
// when `onceAs` names what the option is (a load, of which two on one group
// would both act); prescribed displacements of one group may repeat, as one
// restraint or a conflict the conversion names.
std::string addDirectional(std::vector<DirectionalOption>& list, const std::string& value, const char* xWord,
                           const char* yWord, const char* onceAs)
{
    DirectionalOption entry;
    std::string rest;
    if (!splitGroup(value, entry.group, rest))
        return std::string("expected GROUP:") + xWord + "=VALUE," + yWord + "=VALUE, not " + quoted(value);
    std::string error = parseComponents(rest, xWord, yWord, entry.hasX, entry.hasY, entry.x, entry.y);
    if (!error.empty())
        return error;
    if (onceAs)
        for (const auto& earlier : list)
            if (earlier.group == entry.group)
                return std::string("the ") + onceAs + " on " + quoted(entry.group) + " is given twice";
    list.push_back(entry);
    return "";
}

std::string addPressure(Case& target, const std::string& value)
{
    PressureOption entry;
    std::string rest;
    if (!splitGroup(value, entry.group, rest))
        return "expected GROUP:PRESSURE, not " + quoted(value);
    if (!parseNumber(rest, entry.pressure))
        return "invalid pressure " + quoted(rest) + " for " + quoted(entry.group);
    for (const auto& earlier : target.pressures)
        if (earlier.group == entry.group)
            return "the pressure on " + quoted(entry.group) + " is given twice";
    target.pressures.push_back(entry);
    return "";
}

std::string setSize(Case& target, const std::string& value)
{
    double size = 0.0;
    if (!parseNumber(trimmed(value), size) || !(size > 0.0))
        return "the element size must be a positive number, not " + quoted(value);
    target.meshSize = size;
    return "";
}

std::string setRefine(Case& target, const std::string& value)
{
    int level = -1;
    const std::string text = trimmed(value);
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
        level = text[0] - '0';
    if (level < 0 || level > kMaxRefineLevel)
        return "the refinement level must be a whole number from 0 to " + std::to_string(kMaxRefineLevel) +
               ", not " + quoted(value);
    target.refineLevel = level;
    return "";
}

} // namespace

const std::vector<std::string>& caseOptionNames()
{
    static const std::vector<std::string> names{"material", "displacement", "pressure", "load", "size", "refine"};
    return names;
}

std::string addOption(Case& target, const std::string& name, const std::string& value)
{
    if (name == "material")
        return addMaterial(target, value);
    if (name == "displacement")
        return addDirectional(target.displacements, value, "UX", "UY", nullptr);
    if (name == "pressure")
        return addPressure(target, value);
    if (name == "load")
        return addDirectional(target.loads, value, "FX", "FY", "load");
    if (name == "size")
        return setSize(target, value);
    if (name == "refine")
        return setRefine(target, value);
    return "unknown option " + quoted(name);
}

void readCaseText(Case& target, const std::string& text, const std::string& fileName)
{
    if (text.find('\0') != std::string::npos)
        throw CaseFileError(fileName + ": not a text file (it holds a NUL byte)");
    std::size_t start = 0;
    for (long lineNumber = 1; start < text.size(); ++lineNumber) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        const auto gap = line.find_first_of(" \t");
        std::string name = line.substr(0, gap);
        const std::string value = gap == std::string::npos ? "" : trimmed(line.substr(gap));
        if (name.compare(0, 2, "--") == 0)
            name.erase(0, 2);
        std::string error;
        if (value.empty())
            error = "option " + quoted(name) + " without a value";
        else
            error = addOption(target, name, value);
        if (!error.empty())
            throw CaseFileError(fileName + ":" + std::to_string(lineNumber) + ": " + error);
    }
}

} // namespace msh2model
