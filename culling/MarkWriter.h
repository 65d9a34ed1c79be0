#pragma once
// Writing a photo's marks where the other programs will find them: into the
// sidecar the photo has (NAME.EXT.xmp before NAME.xmp), else into a new
// sidecar, or, when asked, into a JPEG file's own XMP packet. A sidecar is
// read, changed and written back whole (everything else it held stays: a raw
// editor's history, keywords); a sidecar that cannot be read is never
// written over. Every file is replaced atomically.

#include <string>
#include <vector>

#include "metadata/Marks.h"

namespace culling {

struct MarkWriteSettings {
    // A new sidecar is named NAME.xmp (as Lightroom, Capture One and Photo
    // Mechanic name theirs) instead of NAME.EXT.xmp.
    bool sidecarWithoutExtension = false;
    // A JPEG photo takes the marks into its own XMP packet (rewritten with
    // everything else it carries kept) instead of a new sidecar; a sidecar it
    // has is still kept in step, so that it does not contradict the photo.
    bool intoJpeg = false;
};

struct MarkWriteResult {
    std::vector<std::string> written; // the files replaced or made
    std::string error; // empty when every write succeeded
    bool Ok() const { return error.empty(); }
};

MarkWriteResult WriteMarks(const std::string& photo, const metadata::Marks& marks, const MarkWriteSettings& settings);

// Reads, changes and replaces one sidecar (made when it does not exist),
// keeping what another program wrote into it meanwhile. False with the reason.
bool WriteMarksIntoSidecar(const std::string& sidecar, const metadata::Marks& marks, std::string& error);

// Puts the marks into a JPEG file's own XMP packet (one is added when it has
// none). False with the reason; a protected or changed file is not replaced.
bool WriteMarksIntoJpeg(const std::string& photo, const metadata::Marks& marks, std::string& error);

} // namespace culling
