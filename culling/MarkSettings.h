#pragma once
// The settings of the marks, kept in the registry group "Marks" and shared
// by the viewer and voviro-tool, so both write where the user asked.

#include "culling/MarkWriter.h"
#include "platform/Registry.h"

namespace culling {

inline constexpr const char* kMarkSettingsKey = "Marks";

struct TMarkSettings {
    bool SidecarWithoutExtension = false; // a new sidecar is NAME.xmp, not NAME.EXT.xmp
    bool WriteIntoJpeg = false; // a JPEG photo takes its marks into its own XMP
    bool PairRawJpeg = true; // a RAW+JPEG pair is one item in the views
    MarkWriteSettings Write() const { return { SidecarWithoutExtension, WriteIntoJpeg }; }
};

// Each value on its own: a missing or mistyped one keeps its default.
void ReadMarkSettings(const platform::RegistryKey& key, TMarkSettings& settings);
void WriteMarkSettings(platform::RegistryKey& key, const TMarkSettings& settings);
// The user's settings from the settings file (the defaults when it has none).
TMarkSettings LoadMarkSettings();

} // namespace culling
