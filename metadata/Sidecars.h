#pragma once
// The XMP sidecars of a photo and where its marks are read from.
//
// Two names are in use: NAME.EXT.xmp (darktable, digiKam), which belongs to
// exactly one file, and NAME.xmp (Lightroom, Capture One, Photo Mechanic),
// which every file of that name shares (a raw and its JPEG). The marks are
// read from the first of these that speaks of them (has a rating or a label):
// NAME.EXT.xmp, then NAME.xmp, then the photo's own XMP packet. The more
// particular name wins; a sidecar wins over the file itself, because a mark
// is written into the sidecar and must read back as written.

#include <functional>
#include <optional>
#include <string>

#include "metadata/Marks.h"
#include "metadata/Xmp.h"

namespace metadata {

// The sidecar names a photo can have (".xmp"; the upper-case ".XMP" some
// programs write is found too). Empty when the name has no extension to
// leave out (the one name then is NAME.EXT.xmp).
std::string SidecarWithExtension(const std::string& photo);
std::string SidecarWithoutExtension(const std::string& photo);

// The sidecars that exist beside a photo (regular files, or links to them).
struct Sidecars {
    std::string withExtension; // NAME.EXT.xmp as found, or empty
    std::string withoutExtension; // NAME.xmp as found, or empty
};
Sidecars FindSidecars(const std::string& photo);

enum class MarkSource : uint8_t {
    None, // nothing speaks of marks
    OwnXmp, // the photo's own XMP packet
    SidecarWithoutExtension,
    SidecarWithExtension,
};

struct MarksReading {
    Marks marks;
    MarkSource source = MarkSource::None;
    std::string sidecar; // the sidecar the marks came from
    // A sidecar that exists but could not be read (it is then passed over
    // here, and never written over): its path and why.
    std::string error;
};

// The whole of a sidecar file, at most kMaxXmpPacket bytes. False with the
// reason when it cannot be read or is larger.
bool ReadSidecarText(const std::string& path, std::string& text, std::string& error);
// A sidecar parsed; empty with the reason when it cannot be read or parsed.
std::optional<XmpPacket> ReadSidecar(const std::string& path, std::string& error);

// The photo's own XMP packet ("" when it has none); asked only when no
// sidecar speaks of marks.
using OwnXmpReader = std::function<std::string(const std::string& photo)>;
// The packet the picture file carries, from any container the metadata
// bundle reads.
std::string ReadOwnXmp(const std::string& photo);

MarksReading ReadMarks(const std::string& photo, const Sidecars& sidecars, const OwnXmpReader& ownXmp = ReadOwnXmp);
inline MarksReading ReadMarks(const std::string& photo)
{
    return ReadMarks(photo, FindSidecars(photo));
}

} // namespace metadata
