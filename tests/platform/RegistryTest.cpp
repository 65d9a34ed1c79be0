/*
 * Tests for a settings store that keeps keys and typed values in a REGEDIT4 text file and reads
 * them back. A RegistryStore is built from a file path and loads that file when it exists.
 * RegistryKey objects opened on the store read and write string, integer and bool values under the
 * program's HKEY_CURRENT_USER software section. Save or ToText renders the store, and FromText
 * parses text without touching any file. The tests cover case-insensitive names, escaping, damaged
 * input, keeping lines that do not parse, default values, symbolic links and failed saves. Checks
 * that depend on file permissions run in a child process as an ordinary user when the tests run as
 * root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/Registry.h"
#include "support/TestSupport.h"

using platform::RegistryError;
using platform::RegistryKey;
using platform::RegistryStore;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

using namespace std::string_literals;

namespace {

// Copies the raw bytes without decoding them, so non-ASCII text compares byte for byte against
// UTF-8 literals.
std::string FileText(const std::filesystem::path& path)
{
    auto bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs `check` as this user, or for root, as the user nobody in a child process
// (root reads and writes any file); its result.
bool AsOrdinaryUser(const std::function<bool()>& check)
{
    // A non-root user is already bound by file permissions, so the check runs in this process.
    if (::geteuid() != 0)
        return check();
    // Root ignores permission bits, so the check moves to a child that drops privileges, and the
    // child's exit code carries the result back.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 && check() ? 0 : 1);
    int status = -1;
    ::waitpid(child, &status, 0);
    // Only a normal exit with code 0 counts as success, so a child killed by a signal also gives
    // false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Registry, SavedFileIsRegedit4AndReadsBack)
{
    TempDir dir;
    // The sub folder does not exist yet, so Save must create the missing parent directories.
    const std::string path = (dir.Path() / "sub" / "registry.reg").string();
    {
        RegistryStore store(path);
        RegistryKey window(store, "Main\\Window");
        window.WriteInteger("State", 2);
        window.WriteInteger("NormalLeft", -40);
        window.WriteBool("Visible", true);
        // A leading backslash starts the path at the root of HKEY_CURRENT_USER, so this is the
        // same key that is read back below as Main\\Folder.
        RegistryKey folder(store, "\\Software\\Zovide\\Main\\Folder");
        folder.WriteString("Path", "C:\\写真\\\"2004\"/");
        store.Save();
    }
    const std::string text = FileText(path);
    // rfind from position 0 can only match at the start, so this checks that the header is the
    // very first text.
    EXPECT_EQ(text.rfind("REGEDIT4\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Zovide\\Main\\Window]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"State\"=dword:00000002\n"), std::string::npos) << text;
    // -40 is stored as its 32-bit two's complement: 0x100000000 - 0x28 = 0xffffffd8.
    EXPECT_NE(text.find("\"NormalLeft\"=dword:ffffffd8\n"), std::string::npos) << text;
    // Each backslash in the value is doubled and each quote gets a backslash, while the slash and
    // the CJK characters stay as they are.
    EXPECT_NE(text.find("\"Path\"=\"C:\\\\写真\\\\\\\"2004\\\"/\"\n"), std::string::npos) << text;

    RegistryStore again(path);
    // With false the key must already exist; a name in different case still finds it.
    RegistryKey window(again, "main\\WINDOW", false);
    EXPECT_EQ(window.ReadInteger("state"), 2);
    // The stored dword ffffffd8 reads back as the signed value -40.
    EXPECT_EQ(window.ReadInteger("NORMALLEFT"), -40);
    EXPECT_TRUE(window.ReadBool("visible"));
    EXPECT_EQ(RegistryKey(again, "Main\\Folder").ReadString("PATH"), "C:\\写真\\\"2004\"/");
}

TEST(Registry, NamesMatchWithoutCaseAndKeepFirstSpelling)
{
    // A file that cannot exist leaves the store empty, as on a first start; nothing here calls
    // Save.
    RegistryStore store("/nonexistent/registry.reg");
    RegistryKey other(store, "Main\\Other");
    other.WriteBool("ToolBarVisible", false);
    other.WriteBool("ToolbarVisible", true); // the same value
    EXPECT_TRUE(other.ReadBool("TOOLBARVISIBLE"));
    const std::string text = store.ToText();
    // The value keeps the spelling of its first write, while the second write still replaces its
    // data, true as dword 1.
    EXPECT_NE(text.find("\"ToolBarVisible\"=dword:00000001"), std::string::npos) << text;
    EXPECT_EQ(text.find("ToolbarVisible"), std::string::npos) << text;
}

TEST(Registry, MissingOrMistypedValues)
{
    RegistryStore store("/nonexistent/registry.reg");
    RegistryKey key(store, "CMS");
    // UseICC holds a string and ICCMatch a dword, so the reads below each ask for the other type.
    key.WriteString("UseICC", "1");
    key.WriteInteger("ICCMatch", 3);
    // Integer and bool reads have no default to fall back on, so a missing value throws.
    EXPECT_THROW(key.ReadInteger("Missing"), RegistryError);
    EXPECT_THROW(key.ReadBool("Missing"), RegistryError);
    EXPECT_THROW(key.ReadBool("UseICC"), RegistryError); // a string where a DWORD belongs
    EXPECT_THROW(key.ReadString("ICCMatch"), RegistryError);
    // Unlike the integer reads, ReadString gives an empty string for a missing value, yet it still
    // throws on a dword.
    EXPECT_EQ(key.ReadString("Missing"), "");
    EXPECT_TRUE(key.ValueExists("useicc"));
    EXPECT_FALSE(key.ValueExists("Missing"));
    // With create set to false, opening a key that is not in the store throws instead of adding
    // the key.
    EXPECT_THROW(RegistryKey(store, "NotThere", false), RegistryError);
}

TEST(Registry, OpeningCreatesTheKeySoAFirstStartWritesIt)
{
    TempDir dir;
    RegistryStore store((dir.Path() / "registry.reg").string());
    // Opening with the default arguments adds the key even though it has no values, so its section
    // appears in the saved file.
    RegistryKey key(store, "Histogram\\DockBar");
    EXPECT_TRUE(store.HasKey("histogram\\dockbar"));
    store.Save();
    EXPECT_NE(FileText(dir.Path() / "registry.reg").find("[HKEY_CURRENT_USER\\Software\\Zovide\\Histogram\\DockBar]"),
        std::string::npos);
}

// Tab and newline are control characters, the two high bytes are stray bytes, and the trailing
// backslash ends up right before the closing quote in the file.
TEST(Registry, StringsWithControlAndStrayBytesSurviveARoundTrip)
{
    RegistryStore store("/nonexistent/registry.reg");
    const std::string odd = std::string("a\tb\nc\x82\xA0 d", 9) + "\\";
    RegistryKey(store, "Other").WriteString("DefaultFolder", odd);
    const std::string text = store.ToText();
    // No byte below 0x20 other than the line end may appear raw, so tab and newline must be
    // written as escapes; bytes at 0x80 and above pass this check either way.
    for (unsigned char c : text)
        EXPECT_TRUE(c >= 0x20 || c == '\n') << text;
    RegistryStore again("/nonexistent/registry.reg");
    again.FromText(text);
    EXPECT_EQ(RegistryKey(again, "Other").ReadString("DefaultFolder"), odd);
}

// Each text holds a damaged line for "Bad" and a good value "Good" that must survive.
TEST(Registry, DamagedFilesReadAsMissingValues)
{
    const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zovide\\Other]\n";
    const std::string good = "\"Good\"=dword:00000007\n";
    // The s suffix builds a std::string from the whole literal, so the embedded null bytes are
    // kept instead of cutting the text short.
    const std::vector<std::string> damaged = {
        head + "\"Bad\"=dword:0000001\n" + good, // short hex
        head + "\"Bad\"=dword:0000000g\n" + good, // bad hex
        head + "\"Bad\"=dword:000000001\n" + good, // too long
        head + "\"Bad\"=hex:01,02\n" + good, // another type
        head + "\"Bad\"=\"unterminated\n" + good, // truncated string
        head + "\"Bad\"=\"a\\qb\"\n" + good, // unknown escape
        head + "\"Bad\"=\"\xC3\x28\"\n" + good, // invalid UTF-8
        head + "\"Bad\"=\"x\"trailing\n" + good, // junk after the value
        head + "\"Bad\"=\"a\0b\"\n"s + good, // binary junk
        head + "Bad=dword:00000001\n" + good, // unquoted name
        head + "\xFF\xFE\x00\x01garbage\n"s + good,
        head + "[HKEY_CURRENT_USER\\Software\\Zovide\\Other\n" + good, // broken section: Good ends up nowhere
        head + good + "\"Bad\"=dword:0000", // truncated at the end
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        RegistryStore store("/nonexistent/registry.reg");
        // Damaged text must never throw; a line that does not parse is dropped.
        ASSERT_NO_THROW(store.FromText(damaged[i]));
        RegistryKey key(store, "Other");
        // Every check treats Bad as absent: it does not exist, it cannot be read as an integer,
        // and it reads as an empty string.
        EXPECT_FALSE(key.ValueExists("Bad"));
        EXPECT_THROW(key.ReadInteger("Bad"), RegistryError);
        EXPECT_EQ(key.ReadString("Bad"), "");
        // Index 11 is the unclosed section header; that is the only case in which Good is not
        // expected.
        if (i != 11) {
            EXPECT_EQ(key.ReadInteger("Good"), 7);
        }
    }
}

// Lines the store does not parse, other hives' keys and unchanged values come
// back exactly as they were; a changed value is rewritten in its own line and
// a new one joins its key's section.
TEST(Registry, SavingKeepsWhatItDoesNotParse)
{
    // The text mixes CRLF and LF line ends and holds a comment, another hive, a hex value
    // continued over two lines, a hex(7) value, a hex escape and lines that do not parse; the byte
    // comparison below shows that each of them is kept.
    const std::string before = "REGEDIT4\r\n"
                               "; written by hand\n"
                               "\n"
                               "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
                               "\"Foreign\"=dword:00000001\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\Software\\Zovide\\Main\\Window]\n"
                               "\"Blob\"=hex:01,02,\\\n"
                               "  03,04\n"
                               "\"List\"=hex(7):61,00,00,00\n"
                               "\"Kept\"=\"a\\x41\\\\b\"\n"
                               "\"State\"=dword:00000001\r\n"
                               "\"Bad\"=dword:0000001\n"
                               "\xFF\xFE garbage\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\Software\\Zovide\\Other\n"
                               "\"Lost\"=dword:00000002\n";
    TempDir dir;
    const auto path = dir.Path() / "registry.reg";
    WriteFile(path, std::vector<uint8_t>(before.begin(), before.end()));
    RegistryStore store(path.string());
    RegistryKey window(store, "Main\\Window");
    // The hex escape and the doubled backslash in the file decode to the plain value.
    EXPECT_EQ(window.ReadString("Kept"), "aA\\b");
    window.WriteString("Kept", "aA\\b"); // the same value: its line stays as written
    window.WriteInteger("State", 2);
    // NormalLeft is new, so it goes after the last line of the Window section, which is the
    // garbage line; 10 is written as 0000000a.
    window.WriteInteger("NormalLeft", 10);
    // CMS has no section yet, so a new section is added at the end of the file after a blank line.
    RegistryKey(store, "CMS").WriteBool("UseICC", true);
    store.Save();

    std::string expected = before;
    // ASSERT_NE inside the lambda only returns from the lambda, so a text that is not found fails
    // the test while the rest still runs.
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    // Only the digits change; the line keeps its original CRLF ending.
    replace("\"State\"=dword:00000001\r\n", "\"State\"=dword:00000002\r\n");
    replace("\xFF\xFE garbage\n", "\xFF\xFE garbage\n\"NormalLeft\"=dword:0000000a\n");
    expected += "\n[HKEY_CURRENT_USER\\Software\\Zovide\\CMS]\n\"UseICC\"=dword:00000001\n";
    EXPECT_EQ(FileText(path), expected);

    // Saving what was just read changes nothing.
    RegistryStore again(path.string());
    // Saving a freshly loaded copy of the rewritten file must reproduce it byte for byte.
    again.Save();
    EXPECT_EQ(FileText(path), expected);
    EXPECT_EQ(RegistryKey(again, "Main\\Window").ReadInteger("State"), 2);
}

// A key's default value is the value with the empty name, `@=` in the file.
TEST(Registry, DefaultValueOfAKey)
{
    RegistryStore store("/nonexistent/registry.reg");
    // There is no blank line between the two sections, and @ names each key's default value.
    store.FromText("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zovide\\Panel\\Groups]\n@=\"first\"\n\"x\"=\"y\"\n"
                   "[HKEY_CURRENT_USER\\Software\\Zovide\\Panel\\Count]\n@=dword:00000003\n");
    RegistryKey groups(store, "Panel\\Groups");
    EXPECT_TRUE(groups.ValueExists(""));
    EXPECT_EQ(groups.ReadString(""), "first");
    EXPECT_EQ(groups.ReadString("x"), "y");
    EXPECT_EQ(RegistryKey(store, "Panel\\Count").ReadInteger(""), 3);
    // The quote in the new default must be escaped, and the rewritten @ line stays ahead of x.
    groups.WriteString("", "se\"cond");
    RegistryKey fresh(store, "Panel\\New");
    // A new key has no default value, so it behaves like any missing value: an empty string, and a
    // throwing integer read.
    EXPECT_FALSE(fresh.ValueExists(""));
    EXPECT_EQ(fresh.ReadString(""), "");
    EXPECT_THROW(fresh.ReadInteger(""), RegistryError);
    // -1 is written as dword ffffffff.
    fresh.WriteInteger("", -1);
    fresh.WriteString("Name", "n");
    const std::string text = store.ToText();
    EXPECT_NE(text.find("]\n@=\"se\\\"cond\"\n\"x\"=\"y\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Panel\\New]\n@=dword:ffffffff\n\"Name\"=\"n\"\n"), std::string::npos) << text;

    RegistryStore again("/nonexistent/registry.reg");
    again.FromText(text);
    EXPECT_EQ(RegistryKey(again, "Panel\\Groups").ReadString(""), "se\"cond");
    EXPECT_EQ(RegistryKey(again, "Panel\\New").ReadInteger(""), -1);
    EXPECT_EQ(RegistryKey(again, "Panel\\Count").ReadInteger(""), 3);
}

// A settings file that is a symbolic link (into a dotfiles folder) stays one.
TEST(Registry, SaveWritesThroughASymbolicLink)
{
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directories(dir.Path() / "dotfiles");
    WriteFile(dir.Path() / "dotfiles" / "registry.reg", std::string());
    // The link target is relative, so it resolves against the folder that holds the link.
    fs::create_symlink("dotfiles/registry.reg", dir.Path() / "registry.reg");
    RegistryStore store((dir.Path() / "registry.reg").string());
    RegistryKey(store, "Other").WriteInteger("v", 5);
    store.Save();
    // After Save the path must still be a link, and the new value must be in the file it points
    // to.
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "registry.reg"));
    EXPECT_NE(FileText(dir.Path() / "dotfiles" / "registry.reg").find("\"v\"=dword:00000005"), std::string::npos);
}

TEST(Registry, GarbageFileLoadsEmpty)
{
    TempDir dir;
    std::vector<uint8_t> junk(4096);
    // i * 37 + 11 is truncated to a byte, for example i = 7 gives 270, stored as 14, which fills
    // the file with varied bytes that do not form text.
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<uint8_t>(i * 37 + 11);
    WriteFile(dir.Path() / "registry.reg", junk);
    RegistryStore store((dir.Path() / "registry.reg").string());
    // Nothing parses, so the store holds no values and the read throws.
    EXPECT_THROW(RegistryKey(store, "Main\\Window").ReadInteger("State"), RegistryError);
}

TEST(Registry, SaveIntoReadOnlyFolderThrowsAndKeepsTheOldFile)
{
    TempDir dir;
    const auto path = dir.Path() / "registry.reg";
    {
        // The first save runs with write access and sets up a file to compare against later.
        RegistryStore store(path.string());
        RegistryKey(store, "Other").WriteInteger("setup_thumbmode", 1);
        store.Save();
    }
    const std::string before = FileText(path);
    ::chmod(dir.Path().c_str(), 0555);
    // Saving a changed value into a folder without write permission must throw RegistryError.
    const auto trySave = [&] {
        RegistryStore store(path.string());
        RegistryKey(store, "Other").WriteInteger("setup_thumbmode", 0);
        try {
            store.Save();
        } catch (const RegistryError&) {
            return true;
        }
        return false;
    };
    // Root writes anywhere: tried as an ordinary user.
    EXPECT_TRUE(AsOrdinaryUser(trySave));
    ::chmod(dir.Path().c_str(), 0755);
    // The failed save leaves the old contents untouched.
    EXPECT_EQ(FileText(path), before);
    // Exactly one entry is left in the folder, so no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(Registry, AFileThatCannotBeReadIsNeverWrittenOver)
{
    TempDir dir;
    const auto path = dir.Path() / "registry.reg";
    const std::string saved
        = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zovide\\Other]\n\"setup_thumbmode\"=dword:00000001\n";
    WriteFile(path, saved);
    ::chmod(path.c_str(), 0600);
    // The folder is open to everyone, so only the file's own permission stands in the way.
    ::chmod(dir.Path().c_str(), 0777);
    // The store must report the unreadable file in ReadError and name it, then refuse to read
    // values from the file and refuse to save over it.
    const auto runOnDefaults = [&] {
        RegistryStore store(path.string());
        if (store.ReadError().empty() || store.ReadError().find("registry.reg") == std::string::npos)
            return false;
        RegistryKey key(store, "Other");
        try {
            key.ReadInteger("setup_thumbmode");
            return false; // nothing is read from a file that could not be read
        } catch (const RegistryError&) {
        }
        // Save must still throw after a value is written, so defaults never replace the file that
        // could not be read.
        key.WriteInteger("setup_thumbmode", 0);
        try {
            store.Save();
        } catch (const RegistryError&) {
            return true;
        }
        return false;
    };
    // A non-root user runs the check in this process, so the file's mode is cleared to make it
    // unreadable; when running as root, mode 0600 on a file that root created keeps the
    // unprivileged child out.
    if (::geteuid() != 0)
        ::chmod(path.c_str(), 0);
    // Root reads everything: run as an ordinary user.
    EXPECT_TRUE(AsOrdinaryUser(runOnDefaults));
    ::chmod(path.c_str(), 0600);
    ::chmod(dir.Path().c_str(), 0700);
    // The file's contents are unchanged after the refused save.
    EXPECT_EQ(FileText(path), saved);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // A missing file is a first start, not an error.
    RegistryStore fresh((dir.Path() / "none.reg").string());
    EXPECT_TRUE(fresh.ReadError().empty());
}

TEST(Registry, SaveOverAFolderInTheWayThrows)
{
    // Runs as root too: the target name is taken by a non-empty folder.
    TempDir dir;
    // A non-empty directory holds the target name, so the save cannot put the file there even when
    // running as root.
    std::filesystem::create_directories(dir.Path() / "registry.reg" / "x");
    RegistryStore store((dir.Path() / "registry.reg").string());
    RegistryKey(store, "Other").WriteInteger("v", 1);
    EXPECT_THROW(store.Save(), RegistryError);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1); // no temporary left
}

TEST(Registry, DefaultPathFollowsTheEnvironment)
{
    testsupport::EnvGuard home("HOME", "/home/u");
    {
        testsupport::EnvGuard settings("VOVIRO_SETTINGS_DIR", "/some/where");
        testsupport::EnvGuard xdg("XDG_CONFIG_HOME", "/xdg");
        // The program's own settings variable takes precedence over XDG_CONFIG_HOME when both are
        // set.
        EXPECT_EQ(RegistryStore::DefaultPath(), "/some/where/registry.reg");
    }
    testsupport::EnvGuard settings("VOVIRO_SETTINGS_DIR", nullptr);
    {
        testsupport::EnvGuard xdg("XDG_CONFIG_HOME", "/xdg");
        // With the settings variable cleared, XDG_CONFIG_HOME decides, and the program's folder
        // name is added under it.
        EXPECT_EQ(RegistryStore::DefaultPath(), "/xdg/Zovide/registry.reg");
    }
    testsupport::EnvGuard xdg("XDG_CONFIG_HOME", nullptr);
    // With neither variable set, the path falls back to HOME/.config.
    EXPECT_EQ(RegistryStore::DefaultPath(), "/home/u/.config/Zovide/registry.reg");
}

} // namespace
