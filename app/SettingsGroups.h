#pragma once
// The main window's persisted settings and the reading and writing of each
// registry group in its fixed order. Reading stops at the first missing or
// mistyped number (platform::RegistryError), so every value after it keeps
// its initial value; callers run each group in its own guard.

#include <cstdint>
#include <string>

#include "fileops/ApplicationTable.h"
#include "platform/Registry.h"

// Option and colour-management settings, named after their registry values,
// and the table of external applications.
struct TMainSettings : fileops::TApplicationTable {
    // CMS
    std::string InputProfileName;
    std::string OutputProfileName;
    bool UseICC = true;
    bool UseMaker = true;
    bool EnableICM = false;
    bool UseWB = true;
    uint8_t ICCMatch = 0;
    // Other
    std::string DefaultFolder;
    uint8_t setup_thumbmode = 0;
    bool setup_autorecalc = false;
    bool setup_warnselect = false;
    bool setup_NoUseRolate = false;
    bool setup_useFolder = false;
    std::string setup_Folder;
    bool setup_useIntel = true;
    // Thumbnails are read from and kept in the desktop's shared thumbnail cache.
    bool setup_SharedThumbnails = true;
    // Save: the options the last saved picture was written with, offered again.
    int32_t SaveQuality = 90; // JPEG quality, 1 to 100
    int32_t SaveResolution = 72; // dots per inch, 1 to 65535
};

void ReadCmsGroup(const platform::RegistryKey& key, TMainSettings& s);
void WriteCmsGroup(platform::RegistryKey& key, const TMainSettings& s);
void ReadOtherGroup(const platform::RegistryKey& key, TMainSettings& s);
void WriteOtherGroup(platform::RegistryKey& key, const TMainSettings& s);
// A value out of its range keeps the initial one.
void ReadSaveGroup(const platform::RegistryKey& key, TMainSettings& s);
void WriteSaveGroup(platform::RegistryKey& key, const TMainSettings& s);

// Main\Window: the window placement. `complete` is set only when all eight
// positions were read, which is when the placement is applied.
struct TWindowPlacement {
    int32_t State = 0; // 0 normal, 1 minimized, 2 maximized
    int32_t MinX = -1, MinY = -1, MaxX = -1, MaxY = -1;
    int32_t NormalLeft = 0, NormalTop = 0, NormalRight = 0, NormalBottom = 0;
    bool complete = false;
};
void ReadWindowGroup(const platform::RegistryKey& key, TWindowPlacement& p); // positions only
void WriteWindowGroup(platform::RegistryKey& key, const TWindowPlacement& p);

// Main\Folder, Main\InfoPanel, Main\Thumbnail, Main\Other. A field stays
// unset (present false) when reading stopped before it.
template <typename T> struct Read {
    T value {};
    bool present = false;
    void set(T v)
    {
        value = v;
        present = true;
    }
};
struct TPaneSettings {
    Read<int32_t> FolderWidth;
    Read<bool> FolderVisible;
    Read<int32_t> InfoWidth;
    Read<int32_t> InfoSplitHeight;
    Read<bool> InfoVisible;
    Read<int32_t> ThumbnailType;
    Read<bool> StatusVisible;
    Read<bool> ToolBarVisible;
    Read<bool> ToolBarVisible2;
};
void ReadFolderGroup(const platform::RegistryKey& key, TPaneSettings& p);
void ReadInfoPanelGroup(const platform::RegistryKey& key, TPaneSettings& p);
void ReadThumbnailGroup(const platform::RegistryKey& key, TPaneSettings& p);
void ReadMainOtherGroup(const platform::RegistryKey& key, TPaneSettings& p);

// Runs one group's reading or writing; a failure ends only that group, silently.
template <typename F> void Guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}
