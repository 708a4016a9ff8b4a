/*
 * Turns a parsed command line into the run's first steps: answers that end the run at once, the
 * model file to read, and the output folder. In that folder it takes the lock and creates, closes,
 * clears or commits the files. Failures end the run through fatal::fail with a message naming the
 * file or folder.
 */
#include "consolerun.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <system_error>
#include <vector>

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
    // Only UsageError reaches this point; the error goes to err with the hint to try --help, and
    // the run ends with status 2.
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
    // A file that grows past the process's file-size limit (ulimit -f) is
    // then refused the write, as on a full disk, and cut back to its last
    // whole line, instead of the signal ending the run partway through one.
    std::signal(SIGXFSZ, SIG_IGN);
    std::error_code ec;
    // An error from is_directory counts as "not a folder". An empty name means the current folder
    // and is not checked.
    if (!folder.empty() && !std::filesystem::is_directory(folder_, ec))
        fatal::fail("No such output folder: " + folder);
}

OutputFolder::~OutputFolder()
{
    if (lock_ >= 0)
        ::close(lock_);
}

void OutputFolder::lock()
{
    if (lock_ >= 0)
        return;
    const std::filesystem::path folder = folder_.empty() ? std::filesystem::path(".") : folder_;
    // An advisory lock on the folder itself: it leaves no file behind and
    // is let go by the system however the run ends.
    lock_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // If the folder itself cannot be opened, the run goes on without a lock.
    if (lock_ < 0)
        return;
    if (::flock(lock_, LOCK_EX | LOCK_NB) == 0)
        return;
    const int error = errno;
    ::close(lock_);
    lock_ = -1;
    // Only EWOULDBLOCK, a lock held through another open of the folder, ends the run; any other
    // flock error drops the descriptor, and the run continues unlocked.
    if (error == EWOULDBLOCK)
        fatal::fail("Another run is writing its files in " +
                    (folder_.empty() ? std::string("this folder") : folder_.string()) + ".");
}

void OutputFolder::create(outfile::LineFile& stream, const std::string& name) const
{
    if (!stream.open(file(name)))
        fatal::fail("Cannot create " + file(name).string() + ".");
}

void OutputFolder::close(outfile::LineFile& stream, const std::string& name) const
{
    close({{stream, name.c_str()}});
}

void OutputFolder::close(std::initializer_list<NamedFile> files) const
{
    std::vector<std::string> lost;
    // Every file is closed before any loss is reported, so one failed close does not leave the
    // rest open.
    for (const NamedFile& f : files)
        if (!f.stream.close())
            lost.push_back(file(f.name).string());
    if (lost.empty())
        return;
    std::string names = lost.front();
    for (std::size_t k = 1; k < lost.size(); ++k)
        names += (k + 1 == lost.size() ? " and " : ", ") + lost[k];
    fatal::fail("Cannot write " + names + ".");
}

void OutputFolder::clear(const std::string& name) const
{
    std::error_code ec;
    // symlink_status looks at the name itself, so a symbolic link is removed rather than what it
    // points to; a directory, or a name remove cannot delete, ends the run.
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
