/*
 * Runs a program as a child process in a given directory, with its standard input, output and
 * error redirected to three files named after that directory, optional limits on file size and
 * address space, and a wall-clock limit enforced by polling. The parent then records how the child
 * ended, reads back what it wrote to standard output and error, and removes the three console
 * files before returning.
 */
#include "bounded_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace hardening {

namespace {

std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// In the child: make `path` the file descriptor `fd`, or end the child.
void redirect(const std::string& path, int flags, int fd)
{
    // On any failure the child exits with 127, the same status as a failed chdir, setrlimit or
    // execv, so the parent sees a plain exit status.
    const int opened = ::open(path.c_str(), flags, 0600);
    if (opened < 0 || ::dup2(opened, fd) < 0)
        ::_exit(127);
    ::close(opened);
}

} // namespace

BoundedRun runBounded(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& consoleInput, const std::filesystem::path& directory,
                      std::chrono::milliseconds limit, const SystemLimits& system)
{
    // The console files sit beside the run directory, so that it holds only
    // what the program writes there.
    const std::string base = directory.string();
    const std::string in = base + ".in", out = base + ".out", err = base + ".err";
    // Written before the fork so that the child finds the file when it redirects descriptor 0.
    std::ofstream(in, std::ios::binary) << consoleInput;

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv holds pointers into `words`, which is not changed afterwards and outlives execv, so the
    // pointers stay valid in the child.
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    BoundedRun run;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(base.c_str()) != 0)
            ::_exit(127);
        redirect(in, O_RDONLY, 0);
        redirect(out, O_WRONLY | O_CREAT | O_TRUNC, 1);
        redirect(err, O_WRONLY | O_CREAT | O_TRUNC, 2);
        const auto setLimit = [](int resource, std::uint64_t bytes) {
            const rlimit value{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
            // A limit of 0 skips setrlimit, so the child keeps the limit it inherited; otherwise
            // the soft and hard limits are both set to the same value.
            if (bytes > 0 && ::setrlimit(resource, &value) != 0)
                ::_exit(127);
        };
        setLimit(RLIMIT_FSIZE, system.fileBytes);
        setLimit(RLIMIT_AS, system.addressSpaceBytes);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // When fork fails, the default BoundedRun is returned: status -1, signal 0, not timed out.
    if (child < 0)
        return run;

    const auto deadline = std::chrono::steady_clock::now() + limit;
    int raw = 0;
    // Polls every 5 ms. Past the deadline the child is killed with SIGKILL and reaped by a
    // blocking waitpid; status and signal then keep their defaults.
    while (::waitpid(child, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            run.timedOut = true;
            ::kill(child, SIGKILL);
            ::waitpid(child, &raw, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!run.timedOut) {
        if (WIFEXITED(raw))
            run.status = WEXITSTATUS(raw);
        else if (WIFSIGNALED(raw))
            run.signal = WTERMSIG(raw);
    }
    run.console = slurp(out);
    run.errors = slurp(err);
    std::error_code ignored;
    for (const std::string& f : {in, out, err})
        std::filesystem::remove(f, ignored);
    return run;
}

} // namespace hardening
