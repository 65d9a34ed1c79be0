#include "support/ExifTool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace exiftooltest {

namespace {

// Runs exiftool with the arguments (no shell) and gives what it printed; none when it could not run.
std::optional<std::string> Run(const std::string& path)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        const char* argv[]
            = { "exiftool", "-q", "-q", "-a", "-G1", "-s", "-n", "-charset", "utf8", path.c_str(), nullptr };
        ::execvp("exiftool", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
        return std::nullopt;
    return out;
}

} // namespace

bool Available()
{
    static const bool available = std::system("exiftool -ver > /dev/null 2>&1") == 0;
    return available;
}

std::optional<std::map<std::string, std::string>> Tags(const std::string& path)
{
    const std::optional<std::string> out = Run(path);
    if (!out)
        return std::nullopt;
    // Lines: "[Group]   Tag   : value"; the first of a repeated tag counts.
    std::map<std::string, std::string> tags;
    size_t at = 0;
    while (at < out->size()) {
        size_t end = out->find('\n', at);
        if (end == std::string::npos)
            end = out->size();
        const std::string line = out->substr(at, end - at);
        at = end + 1;
        const size_t close = line.find(']'), colon = line.find(" : ");
        if (line.empty() || line[0] != '[' || close == std::string::npos || colon == std::string::npos)
            continue;
        const std::string group = line.substr(1, close - 1);
        std::string tag = line.substr(close + 1, colon - close - 1);
        tag.erase(0, tag.find_first_not_of(' '));
        tag.erase(tag.find_last_not_of(' ') + 1);
        tags.emplace(group + ":" + tag, line.substr(colon + 3));
    }
    return tags;
}

} // namespace exiftooltest
