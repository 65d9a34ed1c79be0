#pragma once
// Starting other programs without a shell: the program path and every argument
// are passed to exec as the file system's own bytes, one argument each, never
// quoted or split. A failed start (missing, not executable) is reported with
// its errno rather than left to the child.

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// The outcome of a start: error is 0 on success, else the errno of the failure.
struct SpawnResult {
    pid_t pid = -1; // the child to wait for (StartChild only)
    int error = 0;
    bool Ok() const { return error == 0; }
};

// The program's full path: `program` itself when it holds a '/', else the first
// executable of that name in PATH; empty when there is none.
std::string FindProgram(const std::string& program);

// Starts `program` with `args` in a session of its own, detached: the caller
// never waits for it and leaves no zombie behind (the child is reaped at once
// and the program runs as an orphan).
SpawnResult StartDetached(const std::string& program, const std::vector<std::string>& args);

// Starts `program` with `args` as a child the caller watches with ChildFinished.
SpawnResult StartChild(const std::string& program, const std::vector<std::string>& args);

// Whether the child has ended, without waiting; then exitCode is its exit
// status (128 + the signal's number when a signal ended it). A child that is
// not ours (or was reaped already) counts as ended with exitCode -1.
bool ChildFinished(pid_t pid, int& exitCode);

// The desktop's command that opens `target` (a path or an address) with the
// program associated with its type: xdg-open, else "gio open"; empty when
// neither is installed.
std::vector<std::string> OpenerCommand(const std::string& target);

// The text of an errno value.
std::string ErrorText(int error);

} // namespace platform
