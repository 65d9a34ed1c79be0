// The table of external applications: adding stops at 101 entries, deleting
// keeps the order, and the settings group reads only whole entries.
#include <gtest/gtest.h>

#include "fileops/ApplicationTable.h"
#include "support/TestSupport.h"

using fileops::kMaxApplications;
using fileops::TApplicationTable;

namespace {

std::vector<std::string> Names(const TApplicationTable& t)
{
    return { t.AppNames.begin(), t.AppNames.begin() + t.AppCount };
}

} // namespace

TEST(ApplicationTable, AddStopsAtTheTableSizeAndDeleteKeepsTheOrder)
{
    TApplicationTable t;
    for (int i = 0; i < kMaxApplications; ++i) {
        ASSERT_TRUE(t.CanAddApplication());
        EXPECT_EQ(t.AddApplication(), i);
    }
    EXPECT_FALSE(t.CanAddApplication());
    EXPECT_EQ(t.AddApplication(), -1);
    EXPECT_EQ(t.AppCount, kMaxApplications);
    EXPECT_EQ(t.AppNames[100], "新しいアプリケーション");
    EXPECT_EQ(t.AppPaths[100], "");
    EXPECT_EQ(t.AppCommands[100], "%s");

    TApplicationTable three;
    for (const char* name : { "GIMP", "darktable", "RawTherapee" }) {
        const int i = three.AddApplication();
        three.AppNames[i] = name;
        three.AppPaths[i] = std::string("/usr/bin/") + name;
        three.AppCommands[i] = std::string("cmd ") + name;
    }
    EXPECT_FALSE(three.DeleteApplication(3));
    EXPECT_FALSE(three.DeleteApplication(-1));
    ASSERT_TRUE(three.DeleteApplication(0));
    EXPECT_EQ(Names(three), (std::vector<std::string> { "darktable", "RawTherapee" }));
    EXPECT_EQ(three.AppPaths[1], "/usr/bin/RawTherapee");
    EXPECT_EQ(three.AppCommands[1], "cmd RawTherapee");
    EXPECT_EQ(three.AppNames[2], "");
    // A full table has room again after a delete.
    ASSERT_TRUE(t.DeleteApplication(50));
    EXPECT_TRUE(t.CanAddApplication());
}

TEST(ApplicationTable, ReadsWholeEntriesAndWritesThemBackUnchanged)
{
    testsupport::TempDir dir;
    const auto read = [&](const std::string& values) {
        platform::RegistryStore store((dir.Path() / "registry.reg").string());
        store.FromText("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zovide\\Application]\n" + values);
        TApplicationTable t;
        try {
            fileops::ReadApplicationGroup(platform::RegistryKey(store, "Application"), t);
        } catch (const platform::RegistryError&) {
        }
        return t;
    };
    // Entry 1's path is a number: only entry 0 counts.
    TApplicationTable part = read("\"Count\"=dword:00000003\n\"Name_0\"=\"GIMP\"\n\"Path_0\"=\"/usr/bin/gimp\"\n"
                                  "\"Name_1\"=\"bad\"\n\"Path_1\"=dword:00000001\n\"Name_2\"=\"late\"\n");
    EXPECT_EQ(Names(part), (std::vector<std::string> { "GIMP" }));
    EXPECT_EQ(read("\"Count\"=dword:ffffffff\n\"Name_0\"=\"x\"\n").AppCount, 0);
    EXPECT_EQ(read("\"Count\"=dword:00000200\n").AppCount, kMaxApplications);
    EXPECT_EQ(read("\"Name_0\"=\"no count\"\n").AppCount, 0);

    // Missing strings read as empty; the command text survives a round trip untouched.
    TApplicationTable t
        = read("\"Count\"=dword:00000002\n\"Name_0\"=\"写真編集\"\n\"Command_0\"=\"%s\"\n"
               "\"Name_1\"=\"viewer\"\n\"Path_1\"=\"/opt/a b/viewer\"\n\"Command_1\"=\"-x \\\"%s\\\"\"\n");
    ASSERT_EQ(t.AppCount, 2);
    EXPECT_EQ(t.AppPaths[0], "");
    platform::RegistryStore out((dir.Path() / "out.reg").string());
    platform::RegistryKey key(out, "Application");
    fileops::WriteApplicationGroup(key, t);
    TApplicationTable back;
    fileops::ReadApplicationGroup(key, back);
    EXPECT_EQ(Names(back), Names(t));
    EXPECT_EQ(back.AppPaths[1], "/opt/a b/viewer");
    EXPECT_EQ(back.AppCommands[0], "%s");
    EXPECT_EQ(back.AppCommands[1], "-x \"%s\"");
}
