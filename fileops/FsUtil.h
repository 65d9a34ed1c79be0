#pragma once
// Small file-system helpers of the file layer: one spelling for failures
// (what could not be done, the file, the reason), folders, renames.

#include <string>

#include "platform/FileSystem.h"

namespace fileops {

// "cannot <what> <path>: <strerror(err)>".
std::string ErrorText(const std::string& what, const std::string& path, int err);

// Flushes a folder so that renames and removals in it are durable; errors ignored.
void SyncFolder(const std::string& folder);

// The rename that refuses an existing name (platform/FileSystem.h).
using platform::RenameNoReplace;

} // namespace fileops
