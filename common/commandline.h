#pragma once
// Command lines of the console programs:
//
//   PROGRAM [OPTION]... [OPERAND]...
//
// An option is written "-o VALUE", "-oVALUE", "--output-dir VALUE" or
// "--output-dir=VALUE" (a flag without its value); "--" ends the options, so
// that an operand may start with a dash. "-h", "--help", "-V" and "--version"
// are always known. A repeated option keeps its last value.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace cli {

// Exit status of a run whose command line could not be understood.
constexpr int kUsageErrorStatus = 2;

struct Option {
    char shortName = '\0';  // '\0': none
    std::string longName;   // without the dashes
    std::string valueName;  // empty: a flag that takes no value
    std::string help;       // lines of the help text, '\n' between them
};

// What a command line asks for.
struct Invocation {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    std::string error; // for UsageError: what was wrong, one line
    std::vector<std::string> operands;
    std::map<std::string, std::string> values; // by long name; "" for a flag
    // Every option as given, in order (long name, value), for options that
    // may be repeated.
    std::vector<std::pair<std::string, std::string>> given;

    bool has(const std::string& longName) const { return values.count(longName) != 0; }
    std::string value(const std::string& longName) const;
};

class CommandLine {
public:
    // `operands` is the operand part of the usage line ("[MODEL]"), at most
    // `maxOperands` of them; `about` comes after the usage line and
    // `epilogue` after the options, both as written.
    CommandLine(std::string program, std::string version, std::string operands, int maxOperands,
                std::string about, std::string epilogue);

    void addOption(Option option);
    // A line that --version prints after the program's version (what it
    // runs on, for example).
    void addVersionLine(std::string line) { versionLines_ += line + "\n"; }

    Invocation parse(int argc, const char* const* argv) const;

    // The --help text, the --version lines, and the two lines on standard
    // error that answer a usage error; each ends with a line end.
    std::string helpText() const;
    std::string versionText() const;
    std::string usageErrorText(const std::string& error) const;

private:
    const Option* findLong(const std::string& name) const;
    const Option* findShort(char name) const;

    std::string program_;
    std::string version_;
    std::string operands_;
    int maxOperands_;
    std::string about_;
    std::string epilogue_;
    std::string versionLines_;
    std::vector<Option> options_;
};

} // namespace cli
