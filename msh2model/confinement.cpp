#include "confinement.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <exception>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <vector>

#include "meshfilecheck.h"
#include "meshrecords.h"

namespace msh2model {

namespace {

namespace fs = std::filesystem;

// The child's end of the record pipe, for the allocation-failure handler.
int recordFd = -1;

bool writeAll(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// An allocation failed under the memory limit: tell the parent and end,
// without allocating (the record is nine fixed bytes).
void outOfMemory()
{
    static const char record[9] = {static_cast<char>(RecordTag::OutOfMemory), 0, 0, 0, 0, 0, 0, 0, 0};
    (void)!::write(recordFd, record, sizeof record);
    ::_exit(3);
}

// An exception nothing caught (Gmsh throws its errors as text, also where
// nothing can catch them): the text is the child's message, not the C++
// runtime's two lines on the terminal.
[[noreturn]] void uncaught()
{
    std::string message = "Gmsh stopped on an error it could not report";
    try {
        if (std::current_exception())
            throw;
    } catch (const std::string& text) {
        message = "Gmsh stopped: " + text;
    } catch (const std::bad_alloc&) {
        outOfMemory();
    } catch (const std::exception& error) {
        message = std::string("Gmsh stopped: ") + error.what();
    } catch (...) {
    }
    writeAll(recordFd, encodeRecord(RecordTag::Error, message));
    ::_exit(7);
}

// The calls the filter hands to the parent. Opening is judged by path and
// flags; the others are refused once the input is being read.
const int kOpenCalls[] = {SCMP_SYS(open), SCMP_SYS(openat)};
const int kProgramCalls[] = {SCMP_SYS(execve), SCMP_SYS(execveat), SCMP_SYS(fork), SCMP_SYS(vfork)};
const int kNetworkCalls[] = {SCMP_SYS(socket), SCMP_SYS(connect)};
const int kFileSystemCalls[] = {
    SCMP_SYS(creat),      SCMP_SYS(rename),     SCMP_SYS(renameat),    SCMP_SYS(renameat2),   SCMP_SYS(unlink),
    SCMP_SYS(unlinkat),   SCMP_SYS(mkdir),      SCMP_SYS(mkdirat),     SCMP_SYS(rmdir),       SCMP_SYS(link),
    SCMP_SYS(linkat),     SCMP_SYS(symlink),    SCMP_SYS(symlinkat),   SCMP_SYS(truncate),    SCMP_SYS(chmod),
    SCMP_SYS(fchmodat),   SCMP_SYS(chown),      SCMP_SYS(lchown),      SCMP_SYS(fchownat),    SCMP_SYS(mknod),
    SCMP_SYS(mknodat),    SCMP_SYS(utime),      SCMP_SYS(utimes),      SCMP_SYS(utimensat),   SCMP_SYS(futimesat),
    SCMP_SYS(setxattr),   SCMP_SYS(lsetxattr),  SCMP_SYS(removexattr), SCMP_SYS(lremovexattr), SCMP_SYS(mount),
    SCMP_SYS(umount2),    SCMP_SYS(pivot_root), SCMP_SYS(chroot),      SCMP_SYS(name_to_handle_at),
    SCMP_SYS(open_by_handle_at)};
// Calls that reach past the process: other processes, the kernel's
// asynchronous file operations (which seccomp does not see one by one),
// namespaces, the kernel's keys and modules.
const int kOtherCalls[] = {
    SCMP_SYS(ptrace),         SCMP_SYS(process_vm_writev), SCMP_SYS(process_vm_readv), SCMP_SYS(pidfd_getfd),
    SCMP_SYS(io_uring_setup), SCMP_SYS(setns),             SCMP_SYS(unshare),          SCMP_SYS(add_key),
    SCMP_SYS(keyctl),         SCMP_SYS(request_key),       SCMP_SYS(bpf),              SCMP_SYS(perf_event_open),
    SCMP_SYS(init_module),    SCMP_SYS(finit_module),      SCMP_SYS(kexec_load),       SCMP_SYS(userfaultfd),
    SCMP_SYS(fanotify_init),  SCMP_SYS(mq_open),           SCMP_SYS(open_tree),        SCMP_SYS(move_mount),
    SCMP_SYS(fsopen),         SCMP_SYS(fsmount),           SCMP_SYS(pidfd_open),       SCMP_SYS(pidfd_send_signal)};

// Installs the filter in the child and returns the notification file
// descriptor, or a negative errno.
int installFilter()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter)
        return -ENOMEM;
    int rc = 0;
    auto notify = [&](int call) {
        if (rc == 0)
            rc = seccomp_rule_add(filter, SCMP_ACT_NOTIFY, call, 0);
    };
    for (int call : kOpenCalls)
        notify(call);
    for (int call : kProgramCalls)
        notify(call);
    for (int call : kNetworkCalls)
        notify(call);
    for (int call : kFileSystemCalls)
        notify(call);
    for (int call : kOtherCalls)
        notify(call);
    // A new thread shares the process and is Gmsh's own (OpenMP); a clone
    // without CLONE_THREAD is a new process, as system() and popen() make.
    if (rc == 0)
        rc = seccomp_rule_add(filter, SCMP_ACT_NOTIFY, SCMP_SYS(clone), 1,
                              SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0));
    // clone3 and openat2 pass their flags in a structure that the filter
    // cannot read: "not implemented" makes the C library fall back on clone
    // and openat, which it can.
    for (int call : {SCMP_SYS(clone3), SCMP_SYS(openat2)})
        if (rc == 0)
            rc = seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), call, 0);
    // Signals to other processes, and characters pushed into the terminal
    // as if typed (TIOCSTI).
    const auto self = static_cast<scmp_datum_t>(::getpid());
    for (int call : {SCMP_SYS(kill), SCMP_SYS(tkill), SCMP_SYS(tgkill), SCMP_SYS(rt_sigqueueinfo),
                     SCMP_SYS(rt_tgsigqueueinfo)})
        if (rc == 0)
            rc = seccomp_rule_add(filter, SCMP_ACT_NOTIFY, call, 1, SCMP_A0(SCMP_CMP_NE, self));
    if (rc == 0)
        rc = seccomp_rule_add(filter, SCMP_ACT_NOTIFY, SCMP_SYS(ioctl), 1,
                              SCMP_A1(SCMP_CMP_MASKED_EQ, 0xffffffffu, TIOCSTI));
    if (rc == 0)
        rc = seccomp_load(filter);
    const int fd = rc == 0 ? seccomp_notify_fd(filter) : rc;
    seccomp_release(filter);
    return fd;
}

// A message of one byte that carries one file descriptor (SCM_RIGHTS).
struct DescriptorMessage {
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};

    DescriptorMessage()
    {
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    DescriptorMessage(const DescriptorMessage&) = delete;
    DescriptorMessage& operator=(const DescriptorMessage&) = delete;
};

// Hands a file descriptor to the parent over the socket.
bool sendDescriptor(int socket, int fd)
{
    DescriptorMessage m;
    cmsghdr* header = CMSG_FIRSTHDR(&m.message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    return ::sendmsg(socket, &m.message, 0) == 1;
}

int receiveDescriptor(int socket)
{
    DescriptorMessage m;
    ssize_t n = 0;
    do
        n = ::recvmsg(socket, &m.message, MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    if (n != 1)
        return -1;
    const cmsghdr* header = CMSG_FIRSTHDR(&m.message);
    if (!header || header->cmsg_type != SCM_RIGHTS || header->cmsg_len != CMSG_LEN(sizeof(int)))
        return -1;
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    return fd;
}

// The child: set up the limits and the filter, run the conversion, hand
// back the outcome, end without running Gmsh's or the program's clean-up.
[[noreturn]] void runChild(const std::string& path, MeshingOptions options, const Confinement& confinement,
                           int records, int socket)
{
    // Beside the standard streams, only the record pipe (3) and the socket
    // (4) stay open: nothing the program was started with reaches Gmsh.
    const int recordsHigh = ::fcntl(records, F_DUPFD, 100);
    const int socketHigh = socket >= 0 ? ::fcntl(socket, F_DUPFD, 100) : -1;
    if (recordsHigh < 0 || ::dup2(recordsHigh, 3) < 0 || (socket >= 0 && (socketHigh < 0 || ::dup2(socketHigh, 4) < 0)))
        ::_exit(4);
    records = 3;
    socket = socket >= 0 ? 4 : -1;
    ::close_range(socket >= 0 ? 5 : 4, ~0u, 0);
    recordFd = records;
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0)
        ::_exit(4);
    if (null > 2)
        ::close(null);
    // A crash ends the child with its signal, for the parent to read (a
    // sanitizer's handler would turn it into an exit status instead).
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGXCPU, SIGPIPE}) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigaction(sig, &action, nullptr);
    }
    const rlimit noCore{0, 0};
    const rlimit processor{confinement.processorSeconds, confinement.processorSeconds + 5};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setrlimit(RLIMIT_CPU, &processor);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space for its shadow
    // memory, so its builds run without this limit.
    const rlim_t bytes = static_cast<rlim_t>(confinement.memoryMiB) << 20;
    const rlimit memory{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    std::set_new_handler(outOfMemory);
    std::set_terminate(uncaught);

    if (!confinement.trustScript) {
        int fd = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 ? installFilter() : -errno;
        if (fd < 0 || !sendDescriptor(socket, fd)) {
            writeAll(records, encodeRecord(RecordTag::Error,
                                           "Gmsh cannot be confined here (seccomp: " +
                                               std::string(std::strerror(fd < 0 ? -fd : errno)) +
                                               "); --trust-script runs it without confinement."));
            ::_exit(5);
        }
        ::close(fd);
    }
    if (socket >= 0)
        ::close(socket);

    options.onStep = [records](GmshStep step) {
        writeAll(records, encodeRecord(step == GmshStep::Reading ? RecordTag::Reading : RecordTag::Meshing));
    };
    std::string outcome;
    try {
        outcome = encodeRecord(RecordTag::Mesh, encodeMesh(loadPlaneMesh(path, options)));
    } catch (const ConversionError& error) {
        outcome = encodeRecord(RecordTag::Error, error.what());
    } catch (const std::bad_alloc&) {
        outOfMemory();
    }
    ::_exit(writeAll(records, outcome) ? 0 : 6);
}

std::string readlinkText(const std::string& link)
{
    std::error_code ec;
    const fs::path target = fs::read_symlink(link, ec);
    return ec ? std::string() : target.string();
}

// The words of a script that name the Gmsh commands starting a program, to
// say which one a refusal stopped.
std::string programCommandOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    for (const char* command : {"SystemCall", "NonBlockingSystemCall", "System", "OnelabRun"}) {
        const std::string word = command;
        for (auto at = script.find(word); at != std::string::npos; at = script.find(word, at + 1)) {
            auto isName = [&](std::size_t k) {
                return k < script.size() && (std::isalnum(static_cast<unsigned char>(script[k])) || script[k] == '_');
            };
            if ((at == 0 || !isName(at - 1)) && !isName(at + word.size()))
                return " (" + word + ")";
        }
    }
    return "";
}

// msh2model's side: reads the child's records and answers its calls.
class Supervisor {
public:
    Supervisor(pid_t child, int records, int notifications, const std::string& folder, const std::string& input,
               std::size_t maxPayload)
        : child_(child), records_(records), notifications_(notifications), input_(input), maxPayload_(maxPayload)
    {
        folder_ = folder;
        if (folder_.size() > 1 && folder_.back() == '/')
            folder_.pop_back();
        folderFd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }

    ~Supervisor()
    {
        if (folderFd_ >= 0)
            ::close(folderFd_);
        if (notifications_ >= 0)
            ::close(notifications_);
    }
    Supervisor(const Supervisor&) = delete;
    Supervisor& operator=(const Supervisor&) = delete;

    void run()
    {
        seccomp_notif* request = nullptr;
        seccomp_notif_resp* response = nullptr;
        if (notifications_ >= 0 && seccomp_notify_alloc(&request, &response) != 0) {
            refuse("could not be watched");
            ::close(notifications_);
            notifications_ = -1;
        }
        while (!ended_) {
            pollfd fds[2] = {{records_, POLLIN, 0}, {notifications_, POLLIN, 0}};
            const nfds_t count = notifications_ >= 0 ? 2 : 1;
            if (::poll(fds, count, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (count == 2 && (fds[1].revents & POLLIN)) {
                drain(); // the records the child wrote before this call
                answer(request, response);
            } else if (count == 2 && fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                ::close(notifications_);
                notifications_ = -1;
            }
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
                drain();
        }
        if (request)
            seccomp_notify_free(request, response);
    }

    const std::string& refusal() const { return refusal_; }
    bool reading() const { return reading_; }
    bool meshing() const { return meshing_; }
    const std::vector<Record>& outcomes() const { return outcomes_; }

private:
    // Reads what the pipe holds now; records the steps as they pass.
    void drain()
    {
        char chunk[65536];
        for (;;) {
            const auto n = ::read(records_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break; // nothing more for now
            if (n == 0) {
                ended_ = true;
                break;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
        try {
            while (auto record = nextRecord(buffer_, offset_, maxPayload_)) {
                if (record->tag == RecordTag::Reading)
                    reading_ = true;
                else if (record->tag == RecordTag::Meshing)
                    meshing_ = true;
                else
                    outcomes_.push_back(std::move(*record));
            }
            // The outcome is whole: what remains of the child is its exit.
            if (!outcomes_.empty())
                ended_ = true;
        } catch (const ConversionError&) {
            refuse("handed back what is not a record");
        }
        if (offset_ > (1u << 20)) {
            buffer_.erase(0, offset_);
            offset_ = 0;
        }
    }

    void respond(seccomp_notif_resp* response, std::uint64_t id, int error, bool proceed = false)
    {
        response->id = id;
        response->val = 0;
        response->error = error ? -error : 0;
        response->flags = proceed ? SECCOMP_USER_NOTIF_FLAG_CONTINUE : 0;
        seccomp_notify_respond(notifications_, response);
    }

    // Ends the child for the first refused call.
    void refuse(const std::string& what)
    {
        if (refusal_.empty())
            refusal_ = what;
        ::kill(child_, SIGKILL);
    }

    // The NUL-terminated string at `address` in the calling thread.
    bool readPath(pid_t thread, std::uint64_t address, std::string& path)
    {
        path.clear();
        const std::uint64_t page = 4096;
        while (path.size() < 4096) {
            char part[4096];
            const std::uint64_t room = page - address % page;
            iovec local{part, static_cast<std::size_t>(room)};
            iovec remote{reinterpret_cast<void*>(address), static_cast<std::size_t>(room)};
            const auto n = ::process_vm_readv(thread, &local, 1, &remote, 1, 0);
            if (n <= 0)
                return false;
            const char* end = static_cast<const char*>(std::memchr(part, '\0', static_cast<std::size_t>(n)));
            if (end) {
                path.append(part, static_cast<std::size_t>(end - part));
                return true;
            }
            path.append(part, static_cast<std::size_t>(n));
            address += static_cast<std::uint64_t>(n);
        }
        return false;
    }

    void answer(seccomp_notif* request, seccomp_notif_resp* response)
    {
        std::memset(request, 0, sizeof *request);
        if (seccomp_notify_receive(notifications_, request) != 0)
            return;
        const int call = request->data.nr;
        const std::uint64_t id = request->id;
        if (call == SCMP_SYS(open) || call == SCMP_SYS(openat)) {
            const bool at = call == SCMP_SYS(openat);
            const int dirfd = at ? static_cast<int>(request->data.args[0]) : AT_FDCWD;
            const int flags = static_cast<int>(request->data.args[at ? 2 : 1]);
            std::string path;
            if (!readPath(static_cast<pid_t>(request->pid), request->data.args[at ? 1 : 0], path) ||
                seccomp_notify_id_valid(notifications_, id) != 0) {
                respond(response, id, EFAULT);
                return;
            }
            const bool writing = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC | O_APPEND)) ||
                                 (flags & O_TMPFILE) == O_TMPFILE;
            if (!reading_) {
                // Gmsh setting itself up: reads go on, writes (its
                // interface toolkit's preferences) are quietly refused.
                respond(response, id, writing ? EACCES : 0, !writing);
                return;
            }
            if (writing) {
                refuse("tried to write the file " + path);
                respond(response, id, EPERM);
                return;
            }
            openForChild(request, response, dirfd, flags, path);
            return;
        }
        if (!reading_) {
            respond(response, id, EPERM);
            return;
        }
        if (call == SCMP_SYS(unlink) || call == SCMP_SYS(unlinkat) || call == SCMP_SYS(rmdir)) {
            // Gmsh removes its temporary file (.gmsh-tmp in the home
            // folder) after each file it reads: a file that is not there
            // is only not there, and that one stays where it is.
            const bool at = call == SCMP_SYS(unlinkat);
            std::string path;
            if (!readPath(static_cast<pid_t>(request->pid), request->data.args[at ? 1 : 0], path)) {
                respond(response, id, EFAULT);
                return;
            }
            const std::string full =
                absolutePath(request, at ? static_cast<int>(request->data.args[0]) : AT_FDCWD, path);
            struct stat status;
            if (!full.empty() && ::lstat(full.c_str(), &status) != 0) {
                respond(response, id, ENOENT);
                return;
            }
            if (fs::path(full).filename() == ".gmsh-tmp") {
                respond(response, id, EACCES);
                return;
            }
            refuse("tried to delete " + path);
            respond(response, id, EPERM);
            return;
        }
        bool program = call == SCMP_SYS(clone);
        for (int c : kProgramCalls)
            program = program || c == call;
        bool network = false, fileSystem = false;
        for (int c : kNetworkCalls)
            network = network || c == call;
        for (int c : kFileSystemCalls)
            fileSystem = fileSystem || c == call;
        char* name = seccomp_syscall_resolve_num_arch(SCMP_ARCH_NATIVE, call);
        const std::string callName = name ? name : std::to_string(call);
        std::free(name);
        if (program)
            refuse("tried to run a program" + programCommandOf(input_));
        else if (network)
            refuse("tried to open a network connection");
        else if (fileSystem)
            refuse("tried to change files or folders (" + callName + ")");
        else
            refuse("tried a system call it may not make (" + callName + ")");
        respond(response, id, EPERM);
    }

    // The path as the calling thread names it, from its working folder or
    // the folder `dirfd` when relative, without "." and ".." (as text);
    // empty when that folder cannot be told.
    std::string absolutePath(const seccomp_notif* request, int dirfd, const std::string& path)
    {
        fs::path full(path);
        if (!full.is_absolute()) {
            const std::string thread = "/proc/" + std::to_string(request->pid);
            const std::string base =
                readlinkText(dirfd == AT_FDCWD ? thread + "/cwd" : thread + "/fd/" + std::to_string(dirfd));
            if (base.empty() || seccomp_notify_id_valid(notifications_, request->id) != 0)
                return "";
            full = fs::path(base) / full;
        }
        std::string normal = full.lexically_normal().string();
        while (normal.size() > 1 && normal.back() == '/')
            normal.pop_back();
        return normal;
    }

    // Opens a file the child asked to read when it lies beneath the folder,
    // and hands it over.
    void openForChild(seccomp_notif* request, seccomp_notif_resp* response, int dirfd, int flags,
                      const std::string& path)
    {
        const std::uint64_t id = request->id;
        // The child's own entries under /proc (its memory map, its status)
        // name nothing outside it.
        if (path.rfind("/proc/self/", 0) == 0 || path.rfind("/proc/thread-self/", 0) == 0) {
            respond(response, id, 0, true);
            return;
        }
        const std::string normal = absolutePath(request, dirfd, path);
        if (normal.empty()) {
            respond(response, id, EBADF);
            return;
        }
        std::string beneath;
        if (normal == folder_)
            beneath = ".";
        else if (folder_ == "/")
            beneath = normal.substr(1);
        else if (normal.rfind(folder_ + "/", 0) == 0)
            beneath = normal.substr(folder_.size() + 1);
        auto outside = [&] {
            // A missing file is only missing (Gmsh and its CAD kernel look
            // for optional files); one that is there is refused.
            struct stat status;
            if (::stat(normal.c_str(), &status) != 0) {
                respond(response, id, ENOENT);
                return;
            }
            refuse("tried to read " + path + ", outside its folder");
            respond(response, id, EPERM);
        };
        if (beneath.empty() || folderFd_ < 0) {
            outside();
            return;
        }
        open_how how{};
        how.flags = static_cast<std::uint64_t>(O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (flags & O_DIRECTORY));
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const int fd = static_cast<int>(::syscall(SYS_openat2, folderFd_, beneath.c_str(), &how, sizeof how));
        if (fd < 0) {
            if (errno == EXDEV)
                outside();
            else
                respond(response, id, errno);
            return;
        }
        // Regular files and folders only: a device or a named pipe could
        // block the conversion or never end.
        struct stat status;
        if (::fstat(fd, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))) {
            ::close(fd);
            respond(response, id, EACCES);
            return;
        }
        ::fcntl(fd, F_SETFL, 0);
        seccomp_notif_addfd add{};
        add.id = id;
        add.flags = SECCOMP_ADDFD_FLAG_SEND;
        add.srcfd = static_cast<std::uint32_t>(fd);
        add.newfd_flags = static_cast<std::uint32_t>(flags & O_CLOEXEC);
        if (::ioctl(notifications_, SECCOMP_IOCTL_NOTIF_ADDFD, &add) < 0 && errno != ENOENT)
            respond(response, id, EMFILE);
        ::close(fd);
    }

    pid_t child_;
    int records_;
    int notifications_;
    int folderFd_ = -1;
    std::string folder_;
    std::string input_;
    std::size_t maxPayload_;
    std::string buffer_;
    std::size_t offset_ = 0;
    bool ended_ = false;
    bool reading_ = false;
    bool meshing_ = false;
    std::string refusal_;
    std::vector<Record> outcomes_;
};

std::string readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

PlaneMesh loadConfined(const std::string& path, const MeshingOptions& options, const Confinement& confinement)
{
    std::error_code ec;
    if (fs::is_directory(path, ec))
        throw ConversionError("Cannot read " + path + ": it is a folder.");
    // A named pipe or a device could block the reading or never end.
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec))
        throw ConversionError("Cannot read " + path + ": it is not a regular file.");
    if (!std::ifstream(path).good())
        throw ConversionError("Cannot read " + path + ".");
    {
        const std::string fault = meshFileFault(readFileBytes(path));
        if (!fault.empty())
            throw ConversionError("Reading " + path + ": " + fault + ".");
    }
    const std::string folder = fs::canonical(path, ec).parent_path().string();
    if (ec)
        throw ConversionError("Cannot read " + path + ".");

    int records[2], sockets[2] = {-1, -1};
    if (::pipe2(records, O_CLOEXEC) != 0)
        throw ConversionError("Cannot start Gmsh's process: " + std::string(std::strerror(errno)) + ".");
    if (!confinement.trustScript && ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
        ::close(records[0]);
        ::close(records[1]);
        throw ConversionError("Cannot start Gmsh's process: " + std::string(std::strerror(errno)) + ".");
    }
    std::cout.flush();
    std::cerr.flush();
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // Gmsh's process ends with msh2model, however msh2model ends (a
        // parent gone before this line is seen by the second test).
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(4);
        ::close(records[0]);
        if (sockets[0] >= 0)
            ::close(sockets[0]);
        runChild(path, options, confinement, records[1], sockets[1]);
    }
    ::close(records[1]);
    if (sockets[1] >= 0)
        ::close(sockets[1]);
    if (child < 0) {
        ::close(records[0]);
        if (sockets[0] >= 0)
            ::close(sockets[0]);
        throw ConversionError("Cannot start Gmsh's process: " + std::string(std::strerror(errno)) + ".");
    }
    int notifications = -1;
    if (sockets[0] >= 0) {
        notifications = receiveDescriptor(sockets[0]);
        ::close(sockets[0]);
    }
    ::fcntl(records[0], F_SETFL, O_NONBLOCK);
    // A larger pipe hands a mesh of some megabytes over in fewer turns
    // between the two processes (where the system allows it).
    ::fcntl(records[0], F_SETPIPE_SZ, 1 << 20);
    const std::size_t maxPayload = confinement.memoryMiB << 20;
    Supervisor supervisor(child, records[0], notifications, folder, path, maxPayload);
    supervisor.run();
    ::close(records[0]);
    const auto& outcomes = supervisor.outcomes();
    int status = 0;
    rusage usage{};
    if (!outcomes.empty() && supervisor.refusal().empty()) {
        // The child has handed its outcome over and only ends: giving its
        // memory back to the system takes a while for a large mesh, which
        // the conversion need not wait for. An orphan is reaped by the
        // system when msh2model ends first.
        ::waitpid(child, &status, WNOHANG);
    } else {
        while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
        }
    }

    if (!supervisor.refusal().empty())
        throw ConversionError(path + " " + supervisor.refusal() + "; refused");
    const std::string memoryLimit = "Gmsh reached the memory limit of " + std::to_string(confinement.memoryMiB) +
                                    " MiB on " + path + " (--memory-limit raises it)";
    if (!outcomes.empty()) {
        const Record& last = outcomes.back();
        if (last.tag == RecordTag::Mesh)
            return decodeMesh(last.payload);
        if (last.tag == RecordTag::Error)
            throw ConversionError(last.payload);
        throw ConversionError(memoryLimit);
    }
    const double seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec);
    if (WIFSIGNALED(status) &&
        (WTERMSIG(status) == SIGXCPU || (WTERMSIG(status) == SIGKILL && seconds >= confinement.processorSeconds)))
        throw ConversionError("Gmsh reached the limit of " + std::to_string(confinement.processorSeconds) +
                              " s of processor time on " + path + " (--time-limit raises it)");
    const std::string step = supervisor.meshing() ? "meshing " : "reading ";
    if (WIFSIGNALED(status))
        throw ConversionError("Gmsh failed " + step + path + " (it crashed); " +
                              (supervisor.meshing() ? "the geometry may be damaged" : "the file may be damaged"));
    throw ConversionError("Gmsh failed " + step + path + " (it ended without a result)");
}

} // namespace msh2model
