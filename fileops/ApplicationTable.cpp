/*
 * Keeps a list of external applications in fixed-size arrays of names, paths and commands, with
 * AppCount slots in use. Adding appends a default entry, and deleting shifts the later ones down
 * and clears the freed slot. The registry form stores a Count plus Name_i, Path_i and Command_i
 * for i from 0, and clamps the count to kMaxApplications both ways.
 */
#include "fileops/ApplicationTable.h"

#include <algorithm>

namespace fileops {

int TApplicationTable::AddApplication()
{
    // A full table gives -1 and changes nothing.
    if (!CanAddApplication())
        return -1;
    const int i = AppCount;
    AppNames[i] = "新しいアプリケーション";
    AppPaths[i].clear();
    // The new entry's command is just "%s".
    AppCommands[i] = "%s";
    AppCount = i + 1;
    return i;
}

bool TApplicationTable::DeleteApplication(int k)
{
    if (k < 0 || k >= AppCount)
        return false;
    // Example: with 3 entries, deleting 0 moves entries 1 and 2 into slots 0 and 1, then clears
    // slot 2 and sets AppCount to 2.
    for (int i = k; i + 1 < AppCount; ++i) {
        AppNames[i] = std::move(AppNames[i + 1]);
        AppPaths[i] = std::move(AppPaths[i + 1]);
        AppCommands[i] = std::move(AppCommands[i + 1]);
    }
    --AppCount;
    AppNames[AppCount].clear();
    AppPaths[AppCount].clear();
    AppCommands[AppCount].clear();
    return true;
}

void ReadApplicationGroup(const platform::RegistryKey& key, TApplicationTable& table)
{
    // Example: a stored count of -3 reads no entries, and one above kMaxApplications reads only
    // kMaxApplications.
    const int count = std::clamp(key.ReadInteger("Count"), 0, kMaxApplications);
    // The count grows with each entry read, so a failure part way leaves only whole entries.
    table.AppCount = 0;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        std::string name = key.ReadString("Name_" + n);
        std::string path = key.ReadString("Path_" + n);
        std::string command = key.ReadString("Command_" + n);
        // Assigned only after all three reads have returned, so a slot is never left half filled.
        table.AppNames[i] = std::move(name);
        table.AppPaths[i] = std::move(path);
        table.AppCommands[i] = std::move(command);
        table.AppCount = i + 1;
    }
}

void WriteApplicationGroup(platform::RegistryKey& key, const TApplicationTable& table)
{
    // The same clamp as on reading, so an out-of-range AppCount never indexes past the arrays.
    const int count = std::clamp(table.AppCount, 0, kMaxApplications);
    key.WriteInteger("Count", count);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        key.WriteString("Name_" + n, table.AppNames[i]);
        key.WriteString("Path_" + n, table.AppPaths[i]);
        key.WriteString("Command_" + n, table.AppCommands[i]);
    }
}

} // namespace fileops
