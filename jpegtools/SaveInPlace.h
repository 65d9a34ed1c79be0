#pragma once
// Putting a rewritten JPEG file in place by one of three save modes. The new
// bytes go to a temporary file in the photo's own folder; only when all of
// them are written does it replace the photo (or take the new name), so a
// failure at any step leaves the photo as it was and is reported. The new file
// keeps the photo's permission bits, extended attributes, ACL and (where
// allowed) owner and group. A photo that another program saved while the new
// file was being made is never replaced: the other program's file stays, the
// new one is discarded, and the outcome says so. Likewise a file that took the
// new name meanwhile, or changed there after the user agreed to replace it.

#include <functional>
#include <optional>
#include <string>

#include "fileops/Trash.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace jpegtools {

// Save modes, numbered as stored in the settings.
enum class SaveMode { Rewrite = 0, Trashbox = 1, Rename = 2 };

struct SaveRequest {
    std::string path; // the photo
    SaveMode mode = SaveMode::Rewrite;
    bool conform = false; // replace protected or existing files without asking
    std::string renameSuffix; // Rename: inserted before the extension ("_90")
    // Asked before a protected photo or an existing file of the new name is
    // replaced; true goes ahead. Without it such a replacement is declined.
    std::function<bool(const std::string& question)> confirm;
    // Moves a file to the trash filed as the file recordAs (the desktop trash
    // unless replaced, for tests).
    std::function<fileops::TrashResult(const std::string& path, const std::string& recordAs, std::string& error)> trash
        = fileops::MoveToTrashAs;
    // The photo as the caller found it before reading it; without it, the
    // photo as it is when the save starts (before the content writer runs).
    std::optional<platform::FileIdentity> readAs;
};

struct SaveOutcome {
    enum Status { Saved, Failed, Cancelled } status = Failed;
    std::string newPath; // the file that now holds the new bytes
    std::string error; // why it failed or was cancelled
    bool Ok() const { return status == Saved; }
};

// Writes the new content into the open temporary file; false with a reason.
using ContentWriter = std::function<bool(platform::AtomicFile& file, std::string& error)>;

// `path` without its extension, then suffix, then the extension: a.jpeg, "_270" → a_270.jpeg.
std::string RenamedPath(const std::string& path, const std::string& suffix);

SaveOutcome SaveRewritten(const SaveRequest& request, const ContentWriter& write);

} // namespace jpegtools
