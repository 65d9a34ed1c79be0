/*
 * Reads and writes the three mark flags as booleans under fixed value names in a registry key.
 * LoadMarkSettings starts from the struct's defaults and reads the "Marks" group only when the
 * store has it.
 */
#include "culling/MarkSettings.h"

namespace culling {

namespace {

void ReadFlag(const platform::RegistryKey& key, const char* name, bool& flag)
{
    try {
        // A missing value leaves the flag as it was, and so does one of the wrong type through the
        // catch.
        if (key.ValueExists(name))
            flag = key.ReadBool(name);
    } catch (const platform::RegistryError&) {
        // A value of another type keeps the default.
    }
}

} // namespace

void ReadMarkSettings(const platform::RegistryKey& key, TMarkSettings& settings)
{
    ReadFlag(key, "SidecarWithoutExtension", settings.SidecarWithoutExtension);
    ReadFlag(key, "WriteIntoJpeg", settings.WriteIntoJpeg);
    ReadFlag(key, "PairRawJpeg", settings.PairRawJpeg);
}

void WriteMarkSettings(platform::RegistryKey& key, const TMarkSettings& settings)
{
    key.WriteBool("SidecarWithoutExtension", settings.SidecarWithoutExtension);
    key.WriteBool("WriteIntoJpeg", settings.WriteIntoJpeg);
    key.WriteBool("PairRawJpeg", settings.PairRawJpeg);
}

TMarkSettings LoadMarkSettings()
{
    TMarkSettings settings;
    platform::RegistryStore store;
    // Without the key, every flag keeps its default from TMarkSettings.
    if (store.HasKey(kMarkSettingsKey))
        ReadMarkSettings(platform::RegistryKey(store, kMarkSettingsKey, false), settings);
    return settings;
}

} // namespace culling
