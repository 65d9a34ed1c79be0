/*
 * Shared helpers for the test programs. TempDir makes a private folder with mkdtemp and removes
 * it, contents included, when it goes out of scope. EnvGuard sets or clears one environment
 * variable and puts back the earlier state on destruction. The rest reads and writes whole files,
 * writes an argument-recording shell script that WaitForFileText can poll for, finds the sample
 * folder and reports peak memory. Loading this file also points XDG_CACHE_HOME at one shared
 * temporary folder before main runs.
 */
#include "support/TestSupport.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

// No test program, nor the viewer or tool it starts, touches the user's own
// thumbnail cache: the desktop's cache folder is one for the tests, set before
// any test runs.
[[maybe_unused]] const bool kTestCacheHome = [] {
    // The folder is not created here. It is the same path for every test program and every run.
    const std::string folder = (std::filesystem::temp_directory_path() / "voviro-test-cache-home").string();
    // The lambda runs during static initialisation, so the variable is set before any test.
    // Passing 1 to setenv replaces any inherited value.
    return ::setenv("XDG_CACHE_HOME", folder.c_str(), 1) == 0;
}();

} // namespace

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "voviro-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place and creates the folder. It returns null
    // on failure.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Every filesystem call here takes the error_code overload, so the destructor never throws.
    // Any failure is silently left behind.
    std::error_code ec;
    // Give back write permission first so read-only fixtures can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(
            it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

EnvGuard::EnvGuard(const char* name, const char* value)
    : name_(name)
{
    // old_ stays empty when the variable was unset. The destructor then unsets it instead of
    // setting it to an empty string.
    if (const char* old = std::getenv(name))
        old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
}

EnvGuard::~EnvGuard()
{
    old_ ? ::setenv(name_.c_str(), old_->c_str(), 1) : ::unsetenv(name_.c_str());
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A failed open also leaves the stream failed, so the one check below covers both opening and
    // writing.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file yields an empty vector, not an error.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::filesystem::path& path)
{
    const auto bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

std::filesystem::path WriteArgvRecorder(const std::filesystem::path& folder, const std::string& name)
{
    const std::filesystem::path script = folder / name;
    // The arguments go to a .part file that mv then renames, so WaitForFileText never sees a
    // half-written file. Each argument is followed by a NUL.
    WriteFile(script,
        std::string("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$RECORDER_OUT.part\"\n"
                    "/bin/mv \"$RECORDER_OUT.part\" \"$RECORDER_OUT\"\nexit \"${RECORDER_EXIT:-0}\"\n"));
    // owner_all replaces the mode with rwx for the owner, which makes the script executable.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

std::optional<std::string> WaitForFileText(const std::filesystem::path& path)
{
    // 500 tries of 10 ms each make the five-second limit.
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(path))
            return ReadText(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

std::filesystem::path SamplesDir()
{
    std::filesystem::path dir;
    // An empty VOVIRO_SAMPLES counts as unset and falls back to the build-time folder.
    if (const char* env = std::getenv("VOVIRO_SAMPLES"); env && *env)
        dir = env;
    else
        dir = VOVIRO_SAMPLES_DIR;
    std::error_code ec;
    // A missing folder gives an empty path, which the tests take as a cue to skip.
    return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path();
}

uint64_t PeakMemoryBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is counted in kilobytes on Linux, hence the factor of 1024.
    return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

} // namespace testsupport
