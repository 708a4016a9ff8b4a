/*
 * Parses a program's arguments into operands and option values, checking them against an option
 * list that always ends with help and version. The help, version and usage-error texts are built
 * from the same list. parse finds each option by its long or short name and takes its value either
 * attached or from the next argument. It stops at the first error with the action set to
 * UsageError.
 */
#include "commandline.h"

#include <algorithm>
#include <utility>

namespace cli {

namespace {

const Option kHelp{'h', "help", "", "print this help and exit"};
const Option kVersion{'V', "version", "", "print the version and exit"};

// "-o, --output-dir DIR" as the help text's first column shows it.
std::string optionLabel(const Option& option)
{
    // With no short name, four spaces stand in for "-o, ", so every long name starts in the same
    // column.
    std::string label = option.shortName ? std::string("-") + option.shortName + ", " : "    ";
    label += "--" + option.longName;
    if (!option.valueName.empty())
        label += " " + option.valueName;
    return label;
}

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

} // namespace

std::string Invocation::value(const std::string& longName) const
{
    const auto it = values.find(longName);
    return it == values.end() ? std::string() : it->second;
}

CommandLine::CommandLine(std::string program, std::string version, std::string operands, int maxOperands,
                         std::string about, std::string epilogue)
    : program_(std::move(program)),
      version_(std::move(version)),
      operands_(std::move(operands)),
      maxOperands_(maxOperands),
      about_(std::move(about)),
      epilogue_(std::move(epilogue)),
      options_{kHelp, kVersion}
{
}

void CommandLine::addOption(Option option)
{
    // Keep --help and --version last in the help text.
    options_.insert(options_.end() - 2, std::move(option));
}

const Option* CommandLine::findLong(const std::string& name) const
{
    for (const Option& option : options_)
        if (option.longName == name)
            return &option;
    return nullptr;
}

const Option* CommandLine::findShort(char name) const
{
    for (const Option& option : options_)
        if (option.shortName != '\0' && option.shortName == name)
            return &option;
    return nullptr;
}

Invocation CommandLine::parse(int argc, const char* const* argv) const
{
    Invocation result;
    // Each failure returns the partial result with the action and a one-line error set; operands
    // and values read before the error stay in it.
    auto fail = [&result](std::string error) {
        result.action = Invocation::Action::UsageError;
        result.error = std::move(error);
        return result;
    };

    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-", anything not starting with a dash, and every argument after "--" are
        // operands.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            result.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        const Option* option = nullptr;
        std::string written; // the option as the user wrote it, for messages
        bool attached = false;
        std::string value;
        if (arg[1] == '-') {
            const auto equals = arg.find('=');
            // For "--output-dir=out", written is "--output-dir", the lookup uses "output-dir" and
            // the value is "out"; an empty value after '=' still counts as attached.
            written = arg.substr(0, equals);
            option = findLong(written.substr(2));
            if (equals != std::string::npos) {
                attached = true;
                value = arg.substr(equals + 1);
            }
        } else {
            // The rest of a short option's argument is its value, so "-oout" is "-o" with "out".
            // Short flags cannot be bundled: "-hV" fails because help takes no value.
            written = arg.substr(0, 2);
            option = findShort(arg[1]);
            if (arg.size() > 2) {
                attached = true;
                value = arg.substr(2);
            }
        }
        // An unknown long option is named without its "=value" part; an unknown short one is named
        // as the whole argument.
        if (!option)
            return fail("unknown option " + quoted(arg[1] == '-' ? written : arg));

        if (option->valueName.empty()) {
            if (attached)
                return fail("option " + quoted(written) + " takes no value");
        } else if (!attached) {
            if (i + 1 >= argc)
                return fail("option " + quoted(written) + " needs a value (" + option->valueName + ")");
            // The next argument is taken as the value even if it starts with a dash, so "-o
            // --help" stores "--help" as the value.
            value = argv[++i];
        }
        result.values[option->longName] = value;
        result.given.emplace_back(option->longName, value);
    }

    // The operand limit is checked only after all options have parsed, and the first extra operand
    // is named; with a limit of 1, that is the second operand.
    if (static_cast<int>(result.operands.size()) > maxOperands_)
        return fail("unexpected argument " + quoted(result.operands[static_cast<std::size_t>(maxOperands_)]));
    // Help wins over version when both are given, and either one overrides running.
    if (result.has(kHelp.longName))
        result.action = Invocation::Action::Help;
    else if (result.has(kVersion.longName))
        result.action = Invocation::Action::Version;
    return result;
}

std::string CommandLine::helpText() const
{
    std::string text = "Usage: " + program_ + " [OPTION]... " + operands_ + "\n" + about_ + "\nOptions:\n";
    std::size_t width = 0;
    for (const Option& option : options_)
        width = std::max(width, optionLabel(option).size());
    for (const Option& option : options_) {
        std::string label = optionLabel(option);
        // Labels are padded to the longest one plus two spaces. Continuation lines of a multi-line
        // help are indented by that width plus the leading two spaces, so they line up under the
        // first line.
        label.resize(width + 2, ' ');
        std::string indent(label.size() + 2, ' ');
        text += "  " + label;
        std::size_t start = 0;
        for (;;) {
            const auto end = option.help.find('\n', start);
            text += option.help.substr(start, end - start) + "\n";
            if (end == std::string::npos)
                break;
            text += indent;
            start = end + 1;
        }
    }
    if (!epilogue_.empty())
        text += "\n" + epilogue_;
    return text;
}

std::string CommandLine::versionText() const
{
    return program_ + " " + version_ + "\n" + versionLines_;
}

std::string CommandLine::usageErrorText(const std::string& error) const
{
    return program_ + ": " + error + "\nTry '" + program_ + " --help' for more information.\n";
}

} // namespace cli
