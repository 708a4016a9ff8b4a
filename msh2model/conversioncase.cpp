/*
 * Parses the options of a conversion case, given on the command line or as the lines of a case
 * file, into a Case. addOption hands each option name to a parser that splits "GROUP:REST" at its
 * last colon and reads numbers through modelfile::parseReal. The parser checks ranges and repeats
 * against what the Case already holds, then stores the entry or returns a one-line message. Checks
 * that tie two options together run in both orders: a material's Poisson's ratio is checked
 * against a kind already set, and setting the kind checks the materials, thicknesses, acceleration
 * and rotation already given. readCaseText feeds each line that is not a comment to addOption and
 * turns the first message into a CaseFileError.
 */
#include "conversioncase.h"

#include <cctype>
#include <cmath>
#include <cstddef>

#include "modeltokens.h"

namespace msh2model {

namespace {

// Bytes below 0x20 or from 0x7f up become \xHH escapes, so a tab shows as \x09. The length test
// runs before each character is added and an escape adds four, so the cut to "..." can come at up
// to 63 shown characters.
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

// Carriage returns count as blanks, so a case file with CRLF line ends reads like one with plain
// newlines; a text of blanks only gives an empty text.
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
    // Searching from the end keeps colons in the group: "pipe: inner:UX=0" gives the group "pipe:
    // inner" and the rest "UX=0".
    const auto colon = value.rfind(':');
    if (colon == std::string::npos)
        return false;
    group = trimmed(value.substr(0, colon));
    rest = trimmed(value.substr(colon + 1));
    return !group.empty();
}

// Always gives at least one part: an empty text gives one empty part, and "1,,2" gives three with
// an empty middle, which then fails as a number. When no comma is left, substr with npos takes the
// rest of the text.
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

// What counts as a number here is whatever modelfile::parseReal accepts.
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
    // An empty rest still gives one empty part, which fails for lack of '='. So a successful parse
    // always sets at least one of the two flags.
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
        // "UX=0,UX=1" is rejected here rather than letting the later value win.
        if (*flag)
            return quoted(word) + " given twice";
        *flag = true;
        *target = value;
    }
    return "";
}

// PlaneStress breaks out to the final return, so that return also covers any value outside the
// three named ones.
const char* kindName(modelfile::AnalysisKind kind)
{
    switch (kind) {
    case modelfile::AnalysisKind::PlaneStrain:
        return "plane-strain";
    case modelfile::AnalysisKind::Axisymmetric:
        return "axisymmetric";
    case modelfile::AnalysisKind::PlaneStress:
        break;
    }
    return "plane-stress";
}

// An unset kind compares unequal, so the case counts as not axisymmetric until the kind is given.
bool axisymmetric(const Case& target)
{
    return target.kind == modelfile::AnalysisKind::Axisymmetric;
}

// Plane strain and axisymmetry hold the material in the third direction,
// where a Poisson's ratio of 0.5 or more leaves it without stiffness.
bool restrainedOutOfPlane(const Case& target)
{
    // An unset kind means plane stress, so no bound applies until the kind is given; setKind then
    // checks the materials added before it.
    return target.kind && *target.kind != modelfile::AnalysisKind::PlaneStress;
}

// Picks "an" before "axisymmetric" and "a" before the plane kinds, as in "in a plane-strain
// analysis".
std::string poissonTooLarge(const std::string& group, modelfile::AnalysisKind kind)
{
    return "Poisson's ratio of " + quoted(group) + " must be below 0.5 in a" +
           (kind == modelfile::AnalysisKind::Axisymmetric ? "n " : " ") + kindName(kind) + " analysis";
}

// A number, or a linear function of the position "A+B*x+C*y" in any order
// and with any of its terms ("9810*(10-y)" is written "98100-9810*y").
bool parseLinear(const std::string& text, LinearValue& value)
{
    // Terms add onto zeroed coefficients, so repeated terms sum: "1+2" gives a = 3 and "x+x" gives
    // b = 2.
    value = {};
    // Blanks may stand between the terms and around the signs and '*', not
    // inside a number or between a number and a coordinate.
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.'; };
    // Blanks are dropped, but a blank between two word characters is refused: "2 * x" becomes
    // "2*x", while "1 2" and "2 x" fail.
    std::string t;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != ' ' && text[k] != '\t') {
            if (!t.empty() && k > 0 && (text[k - 1] == ' ' || text[k - 1] == '\t') && word(t.back()) &&
                word(text[k]))
                return false;
            t += text[k];
        }
    }
    if (t.empty())
        return false;
    std::size_t k = 0;
    // Each term but the first must open with a sign. "3*x+2" reads as b += 3, then a += 2, and
    // "x-y" reads as b = 1, c = -1.
    while (k < t.size()) {
        double sign = 1.0;
        if (t[k] == '+' || t[k] == '-') {
            sign = t[k] == '-' ? -1.0 : 1.0;
            ++k;
        } else if (k > 0) {
            return false;
        }
        // The coefficient: digits, a point and an exponent; none before a
        // bare x or y.
        const std::size_t start = k;
        while (k < t.size() && ((t[k] >= '0' && t[k] <= '9') || t[k] == '.'))
            ++k;
        // An exponent is read only after digits, so "1e-3" is one number, while a term starting
        // with 'e' has no coefficient and fails below.
        if (k > start && k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
            ++k;
            if (k < t.size() && (t[k] == '+' || t[k] == '-'))
                ++k;
            while (k < t.size() && t[k] >= '0' && t[k] <= '9')
                ++k;
        }
        double coefficient = 1.0;
        const bool hasNumber = k > start;
        if (hasNumber && !parseNumber(t.substr(start, k - start), coefficient))
            return false;
        double* target = &value.a;
        // After '*' only x or y may follow, so "2*3" fails.
        if (hasNumber && k < t.size() && t[k] == '*') {
            ++k;
            if (k >= t.size() || (t[k] != 'x' && t[k] != 'y'))
                return false;
        }
        if (k < t.size() && (t[k] == 'x' || t[k] == 'y')) {
            // A coefficient must reach its coordinate through '*': "2x" fails here.
            if (hasNumber && t[k - 1] != '*')
                return false;
            target = t[k] == 'x' ? &value.b : &value.c;
            ++k;
        } else if (!hasNumber) {
            return false;
        }
        *target += sign * coefficient;
        // Catches sums that overflow, such as "1e308+1e308".
        if (!std::isfinite(*target))
            return false;
    }
    return true;
}

// The range checks are negated comparisons, so a NaN, if parseNumber yields one, fails them too.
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
    // Covers a material given after the kind; a material given before it is checked in setKind.
    if (restrainedOutOfPlane(target) && !(entry.nu < 0.5))
        return poissonTooLarge(entry.group, *target.kind);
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
    // Displacements pass no `onceAs`, so only loads are held to one entry per group.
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
    // The whole rest must be one number, so "edge:1,2" fails as an invalid pressure.
    if (!parseNumber(rest, entry.pressure))
        return "invalid pressure " + quoted(rest) + " for " + quoted(entry.group);
    for (const auto& earlier : target.pressures)
        if (earlier.group == entry.group)
            return "the pressure on " + quoted(entry.group) + " is given twice";
    target.pressures.push_back(entry);
    return "";
}

std::string addTraction(Case& target, const std::string& value)
{
    TractionOption entry;
    std::string rest;
    if (!splitGroup(value, entry.group, rest))
        return "expected GROUP:TX=V,TY=V or GROUP:TN=V,TT=V, not " + quoted(value);
    // Both naming schemes share the two slots: TX and TN fill slot 0, TY and TT fill slot 1.
    bool given[2] = {false, false};
    for (const std::string& part : splitCommas(rest)) {
        const auto equals = part.find('=');
        if (equals == std::string::npos)
            return "expected TX=V,TY=V or TN=V,TT=V, not " + quoted(part);
        const std::string word = trimmed(part.substr(0, equals));
        const std::string number = trimmed(part.substr(equals + 1));
        int component = -1;
        bool normalTangential = false;
        if (word == "TX" || word == "TY") {
            component = word == "TX" ? 0 : 1;
        } else if (word == "TN" || word == "TT") {
            component = word == "TN" ? 0 : 1;
            normalTangential = true;
        } else {
            return "unknown component " + quoted(word) + " (TX, TY, TN or TT)";
        }
        // The mixing test starts from the second component; the first one decides which scheme the
        // entry uses.
        if (given[0] || given[1]) {
            if (normalTangential != entry.normalTangential)
                return "TX or TY and TN or TT mixed: give x and y components or normal and tangential ones";
        }
        entry.normalTangential = normalTangential;
        if (given[component])
            return quoted(word) + " given twice";
        given[component] = true;
        // A slot never named stays the zero function. "TN=98100-9810*y" gives components[0] =
        // {98100, 0, -9810} and leaves components[1] zero.
        if (!parseLinear(number, entry.components[static_cast<std::size_t>(component)]))
            return "invalid value " + quoted(number) + " for " + quoted(word) +
                   " (a number, or a linear function of x and y such as 98100-9810*y)";
    }
    // The repeat check runs after all components parse, so a syntax error on a repeated group is
    // the message shown.
    for (const auto& earlier : target.tractions)
        if (earlier.group == entry.group)
            return "the traction on " + quoted(entry.group) + " is given twice";
    target.tractions.push_back(entry);
    return "";
}

std::string setKind(Case& target, const std::string& value)
{
    // Only the all-lowercase or all-uppercase spelling is accepted.
    const std::string text = trimmed(value);
    modelfile::AnalysisKind kind;
    if (text == "plane-stress" || text == "PLANE-STRESS")
        kind = modelfile::AnalysisKind::PlaneStress;
    else if (text == "plane-strain" || text == "PLANE-STRAIN")
        kind = modelfile::AnalysisKind::PlaneStrain;
    else if (text == "axisymmetric" || text == "AXISYMMETRIC")
        kind = modelfile::AnalysisKind::Axisymmetric;
    else
        return "unknown analysis kind " + quoted(value) + " (plane-stress, plane-strain or axisymmetric)";
    // A second kind is refused even when it names the same kind.
    if (target.kind)
        return "the analysis kind is given twice";
    // These reject options already given that an axisymmetric analysis cannot take; the setters of
    // those options check the same rule when they come after the kind.
    if (kind == modelfile::AnalysisKind::Axisymmetric) {
        if (!target.thicknesses.empty())
            return "an axisymmetric analysis takes no thickness, and " + quoted(target.thicknesses[0].group) +
                   " is given one";
        if (target.acceleration && (*target.acceleration)[0] != 0.0)
            return "an axisymmetric analysis takes an acceleration along the axis only (AX = 0)";
        if (target.rotation && (target.rotation->x0 != 0.0 || target.rotation->y0 != 0.0))
            return "an axisymmetric analysis rotates about its axis: the rotation takes no point";
    }
    if (kind != modelfile::AnalysisKind::PlaneStress)
        for (const auto& material : target.materials)
            if (!(material.nu < 0.5))
                return poissonTooLarge(material.group, kind);
    // Stored only after every check passes, so a refused kind leaves the case unchanged.
    target.kind = kind;
    return "";
}

// "GROUP:VALUE" of a physical surface, once per group: what is
// "thickness", "density" or "expansion".
std::string addSurfaceValue(Case& target, std::vector<SurfaceValueOption>& list, const std::string& value,
                            const std::string& what)
{
    // `what` picks the checks: a thickness must be positive and a density not negative, while an
    // expansion may take any value.
    SurfaceValueOption entry;
    std::string rest;
    if (!splitGroup(value, entry.group, rest))
        return "expected GROUP:" + what + ", not " + quoted(value);
    if (!parseNumber(rest, entry.value))
        return "invalid " + what + " " + quoted(rest) + " for " + quoted(entry.group);
    if (what == "thickness" && !(entry.value > 0.0))
        return "the thickness of " + quoted(entry.group) + " must be positive";
    if (what == "density" && !(entry.value >= 0.0))
        return "the density of " + quoted(entry.group) + " must not be negative";
    // Catches a thickness given after an axisymmetric kind; setKind catches it in the other order.
    if (what == "thickness" && axisymmetric(target))
        return "an axisymmetric analysis takes no thickness";
    for (const auto& earlier : list)
        if (earlier.group == entry.group)
            return "the " + what + " of " + quoted(entry.group) + " is given twice";
    list.push_back(entry);
    return "";
}

// Reals separated by commas: `count` of them, or `alternative` when that is
// not 0.
bool parseReals(const std::string& value, std::vector<double>& numbers, std::size_t count,
                std::size_t alternative = 0)
{
    numbers.clear();
    const auto parts = splitCommas(value);
    // With count 1 and alternative 3, "5" and "5,1,2" pass, but "5,1" fails.
    if (parts.size() != count && (alternative == 0 || parts.size() != alternative))
        return false;
    for (const auto& part : parts) {
        double v = 0.0;
        if (!parseNumber(part, v))
            return false;
        numbers.push_back(v);
    }
    return true;
}

std::string setAcceleration(Case& target, const std::string& value)
{
    std::vector<double> a;
    // On success `a` holds exactly two numbers, so a[0] and a[1] below are in range.
    if (!parseReals(value, a, 2))
        return "expected AX,AY, two numbers, not " + quoted(value);
    if (target.acceleration)
        return "the acceleration is given twice";
    if (axisymmetric(target) && a[0] != 0.0)
        return "an axisymmetric analysis takes an acceleration along the axis only (AX = 0)";
    target.acceleration = std::array<double, 2>{a[0], a[1]};
    return "";
}

std::string setRotation(Case& target, const std::string& value)
{
    std::vector<double> r;
    if (!parseReals(value, r, 1, 3))
        return "expected OMEGA or OMEGA,X0,Y0, numbers, not " + quoted(value);
    if (target.rotation)
        return "the rotation is given twice";
    // With only OMEGA given, the point stays at 0,0, so the axis passes through the origin.
    RotationOption rotation;
    rotation.omega = r[0];
    if (r.size() == 3) {
        rotation.x0 = r[1];
        rotation.y0 = r[2];
    }
    // "5,0,0" is still accepted for an axisymmetric analysis, since only a nonzero point is
    // refused.
    if (axisymmetric(target) && (rotation.x0 != 0.0 || rotation.y0 != 0.0))
        return "an axisymmetric analysis rotates about its axis: the rotation takes no point";
    target.rotation = rotation;
    return "";
}

std::string setTemperature(Case& target, const std::string& value)
{
    LinearValue change;
    // "20" gives a = 20 and a uniform change; "20+5*y" gives a = 20, c = 5.
    if (!parseLinear(trimmed(value), change))
        return "the temperature change must be a number or a linear function of x and y such as 20+5*y, not " +
               quoted(value);
    if (target.temperature)
        return "the temperature change is given twice";
    target.temperature = change;
    return "";
}

// Unlike the other single options, a later size replaces an earlier one without a message; refine
// behaves the same.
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
    // Only a single digit is read, so "10", "+1" and "06" fail; a digit above kMaxRefineLevel
    // fails the range test.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
        level = text[0] - '0';
    if (level < 0 || level > kMaxRefineLevel)
        return "the refinement level must be a whole number from 0 to " + std::to_string(kMaxRefineLevel) +
               ", not " + quoted(value);
    target.refineLevel = level;
    return "";
}

} // namespace

// Built once on first call. Each of these names has a branch in addOption.
const std::vector<std::string>& caseOptionNames()
{
    static const std::vector<std::string> names{"material", "displacement", "pressure",     "traction",
                                                "load",     "analysis",     "thickness",    "density",
                                                "expansion", "temperature", "acceleration", "rotation",
                                                "size",     "refine"};
    return names;
}

// Names are compared exactly and without dashes; readCaseText strips the two dashes before
// calling.
std::string addOption(Case& target, const std::string& name, const std::string& value)
{
    if (name == "material")
        return addMaterial(target, value);
    if (name == "displacement")
        return addDirectional(target.displacements, value, "UX", "UY", nullptr);
    if (name == "pressure")
        return addPressure(target, value);
    if (name == "traction")
        return addTraction(target, value);
    if (name == "load")
        return addDirectional(target.loads, value, "FX", "FY", "load");
    if (name == "analysis")
        return setKind(target, value);
    if (name == "thickness")
        return addSurfaceValue(target, target.thicknesses, value, "thickness");
    if (name == "density")
        return addSurfaceValue(target, target.densities, value, "density");
    if (name == "expansion")
        return addSurfaceValue(target, target.expansions, value, "expansion");
    if (name == "temperature")
        return setTemperature(target, value);
    if (name == "acceleration")
        return setAcceleration(target, value);
    if (name == "rotation")
        return setRotation(target, value);
    if (name == "size")
        return setSize(target, value);
    if (name == "refine")
        return setRefine(target, value);
    return "unknown option " + quoted(name);
}

void readCaseText(Case& target, const std::string& text, const std::string& fileName)
{
    // A NUL byte marks a binary file, which is refused before any line is read.
    if (text.find('\0') != std::string::npos)
        throw CaseFileError(fileName + ": not a text file (it holds a NUL byte)");
    std::size_t start = 0;
    // The line count includes blank and comment lines, so a message points at the line as it
    // stands in the file. A final newline ends the loop, because start then equals the text's
    // size.
    for (long lineNumber = 1; start < text.size(); ++lineNumber) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        // Skipping past the newline; for the last line without one, start moves beyond the size
        // and ends the loop.
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        // The name runs up to the first blank or tab; the value is the rest of the line, trimmed.
        const auto gap = line.find_first_of(" \t");
        std::string name = line.substr(0, gap);
        const std::string value = gap == std::string::npos ? "" : trimmed(line.substr(gap));
        // Only one leading pair of dashes is dropped, so "--material" and "material" are the same
        // option.
        if (name.compare(0, 2, "--") == 0)
            name.erase(0, 2);
        std::string error;
        // An option without a value is reported here by name, without calling addOption.
        if (value.empty())
            error = "option " + quoted(name) + " without a value";
        else
            error = addOption(target, name, value);
        // The first faulty line throws, and the options of the lines before it stay added to
        // `target`.
        if (!error.empty())
            throw CaseFileError(fileName + ":" + std::to_string(lineNumber) + ": " + error);
    }
}

} // namespace msh2model
