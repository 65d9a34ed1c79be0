#pragma once
// The table of registered external applications: up to 101 entries of a menu
// caption, a program path and a command text, in registration order, kept in
// the settings key "Application" as Count, then Name_i, Path_i and Command_i.

#include <array>
#include <string>

#include "platform/Registry.h"

namespace fileops {

inline constexpr int kMaxApplications = 101;

struct TApplicationTable {
    int AppCount = 0;
    std::array<std::string, kMaxApplications> AppNames;
    std::array<std::string, kMaxApplications> AppPaths;
    // "%s" for entries added in the registration dialog; kept and saved, not used by the launch.
    std::array<std::string, kMaxApplications> AppCommands;

    bool CanAddApplication() const { return AppCount < kMaxApplications; }
    // Appends an entry named "新しいアプリケーション" with an empty path and the command "%s";
    // returns its index, or -1 when the table is full.
    int AddApplication();
    // Removes entry k, moving the later ones up; false when k is not in use.
    bool DeleteApplication(int k);
};

// Reads Count and the entries. A stored count outside 0..101 is brought into it;
// when an entry cannot be read (a value of the wrong type) the table keeps the
// entries read before it and RegistryError is raised.
void ReadApplicationGroup(const platform::RegistryKey& key, TApplicationTable& table);
void WriteApplicationGroup(platform::RegistryKey& key, const TApplicationTable& table);

} // namespace fileops
