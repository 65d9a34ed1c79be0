/*
 * Starts programs with fork and execv after resolving the name through PATH, and carries a failed
 * exec's errno back to the parent over a close-on-exec pipe. Spawn builds every string before
 * forking and the child runs ExecChild. The parent's read on the pipe gets end-of-file once exec
 * succeeds, or an int holding the errno when it fails. In detached mode an intermediate child
 * forks once more and exits at once, so the parent reaps it right away and the program runs with
 * no parent waiting for it.
 */
#include "platform/Spawn.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

bool IsExecutableFile(const std::string& path)
{
    struct stat st = {};
    // stat follows symbolic links, so a link to an executable file counts, and S_ISREG excludes
    // searchable folders.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

pid_t WaitFor(pid_t pid, int* status, int options)
{
    pid_t r;
    do
        r = waitpid(pid, status, options);
    while (r == -1 && errno == EINTR);
    return r;
}

// In the child, after fork: only async-signal-safe calls from here on.
[[noreturn]] void ExecChild(const char* path, char* const* argv, int reportFd, bool detached)
{
    if (detached) {
        // The call to setsid leaves the caller's session; the second fork makes the program a
        // process that is not that new session's leader.
        setsid();
        const pid_t grandchild = fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                const int e = errno;
                (void)!write(reportFd, &e, sizeof e);
            }
            // The intermediate child exits with 0 whether or not the fork worked; a failure
            // reaches the parent only through the pipe.
            _exit(0);
        }
        // The program is not ours to feed: it reads nothing from the viewer's terminal.
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0 && null != STDIN_FILENO) {
            dup2(null, STDIN_FILENO);
            close(null);
        }
    }
    // The program starts with the signal handling a fresh process has.
    struct sigaction defaults = {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    // Signals that cannot be changed make sigaction fail, and that failure is ignored.
    for (int s = 1; s < NSIG; ++s)
        sigaction(s, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    // The blocked-signal mask survives exec, so it is cleared as well.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(path, argv);
    const int e = errno;
    (void)!write(reportFd, &e, sizeof e);
    // 127 is the status shells use for a command that could not be run.
    _exit(127);
}

SpawnResult Spawn(const std::string& program, const std::vector<std::string>& args, bool detached)
{
    SpawnResult result;
    const std::string path = FindProgram(program);
    if (path.empty()) {
        result.error = ENOENT;
        return result;
    }
    // Everything exec needs is made before the fork.
    std::vector<std::string> strings;
    strings.reserve(args.size() + 1);
    // argv[0] is the resolved path, not the name as given.
    strings.push_back(path);
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    // The child reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    // O_CLOEXEC makes exec close the child's write end, which is what turns success into
    // end-of-file on the parent's side.
    if (pipe2(report, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        result.error = errno;
        close(report[0]);
        close(report[1]);
        return result;
    }
    if (pid == 0)
        ExecChild(path.c_str(), argv.data(), report[1], detached);
    // The parent closes its own write end, or the read below would never see end-of-file.
    close(report[1]);
    if (detached)
        WaitFor(pid, nullptr, 0); // the intermediate child ends at once
    int childError = 0;
    ssize_t got;
    do
        got = read(report[0], &childError, sizeof childError);
    while (got == -1 && errno == EINTR);
    close(report[0]);
    // A full int means the child reported a failure; a zero errno becomes EIO so the result never
    // reads as success.
    if (got == static_cast<ssize_t>(sizeof childError)) {
        result.error = childError != 0 ? childError : EIO;
        // A child whose exec failed has already exited, so it is reaped here and not returned.
        if (!detached)
            WaitFor(pid, nullptr, 0);
        return result;
    }
    // A detached start returns no pid, since that process is not the caller's child.
    if (!detached)
        result.pid = pid;
    return result;
}

} // namespace

std::string FindProgram(const std::string& program)
{
    if (program.empty())
        return {};
    // A name with a slash is returned unchecked; a failed exec reports any problem with it.
    if (program.find('/') != std::string::npos)
        return program;
    const char* env = std::getenv("PATH");
    const std::string dirs = env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        // An empty entry means the working directory, e.g. PATH "/usr/bin::/bin" tries ./name
        // second; a trailing ':' also yields a final empty entry, because the loop runs while
        // start <= size.
        const std::string dir = end > start ? dirs.substr(start, end - start) : std::string(".");
        const std::string candidate = dir + "/" + program;
        if (IsExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

SpawnResult StartDetached(const std::string& program, const std::vector<std::string>& args)
{
    return Spawn(program, args, true);
}

SpawnResult StartChild(const std::string& program, const std::vector<std::string>& args)
{
    return Spawn(program, args, false);
}

bool ChildFinished(pid_t pid, int& exitCode)
{
    int status = 0;
    const pid_t r = WaitFor(pid, &status, WNOHANG);
    if (r == 0)
        return false;
    // A failed waitpid, e.g. for a pid that is not a child, counts as ended with -1.
    if (r < 0)
        exitCode = -1;
    else if (WIFEXITED(status))
        exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exitCode = 128 + WTERMSIG(status);
    else
        return false;
    return true;
}

std::vector<std::string> OpenerCommand(const std::string& target)
{
    std::string path = FindProgram("xdg-open");
    if (!path.empty())
        return { path, target };
    path = FindProgram("gio");
    if (!path.empty())
        return { path, "open", target };
    return {};
}

std::string ErrorText(int error)
{
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

} // namespace platform
