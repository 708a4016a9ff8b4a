#include "consolerun.h"

#include <ostream>
#include <system_error>

#include "consoleprompt.h"
#include "fatal.h"

namespace console {

std::optional<int> answerWithoutRunning(const cli::CommandLine& commandLine, const cli::Invocation& invocation,
                                        std::ostream& out, std::ostream& err)
{
    switch (invocation.action) {
    case cli::Invocation::Action::Run:
        return std::nullopt;
    case cli::Invocation::Action::Help:
        out << commandLine.helpText() << std::flush;
        return 0;
    case cli::Invocation::Action::Version:
        out << commandLine.versionText() << std::flush;
        return 0;
    case cli::Invocation::Action::UsageError:
        break;
    }
    err << commandLine.usageErrorText(invocation.error) << std::flush;
    return cli::kUsageErrorStatus;
}

bool openModel(const std::vector<std::string>& operands, std::istream& in, std::ostream& out,
               std::ifstream& file)
{
    if (operands.empty())
        return openModelFile(in, out, file);
    if (!openModelPath(operands.front(), file))
        fatal::fail("No such file.");
    return true;
}

OutputFolder::OutputFolder(const std::string& folder) : folder_(folder)
{
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder_, ec))
        fatal::fail("No such output folder: " + folder);
}

void OutputFolder::create(outfile::LineFile& stream, const std::string& name) const
{
    if (!stream.open(file(name)))
        fatal::fail("Cannot create " + file(name).string() + ".");
}

void OutputFolder::close(outfile::LineFile& stream, const std::string& name) const
{
    if (!stream.close())
        fatal::fail("Cannot write " + file(name).string() + ".");
}

void OutputFolder::clear(const std::string& name) const
{
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file(name), ec);
    if (!std::filesystem::exists(status))
        return;
    if (std::filesystem::is_directory(status) || !std::filesystem::remove(file(name), ec))
        fatal::fail("Cannot create " + file(name).string() + ".");
}

void OutputFolder::create(outfile::ReplacedFile& output, const std::string& name) const
{
    if (!output.open(file(name)))
        fatal::fail("Cannot create " + file(name).string() + ".");
}

void OutputFolder::commit(outfile::ReplacedFile& output, const std::string& name) const
{
    if (!output.commit())
        fatal::fail("Cannot write " + file(name).string() + ".");
}

} // namespace console
