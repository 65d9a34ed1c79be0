/*
 * Finds XMP sidecar files beside a photo and reads marks from them. A photo has two candidate
 * sidecars: its full name plus .xmp, and its name with the last extension replaced by .xmp. Each
 * counts only if a regular file exists with a lowercase or uppercase ending. ReadMarks reads the
 * found ones in that order through ReadSidecar, which loads the text within kMaxXmpPacket and
 * parses it. It takes the first packet with any mark, and only then falls back to the caller's
 * OwnXmpReader.
 */
#include "metadata/Sidecars.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace metadata {

namespace {

// stat follows symbolic links, so a link to a regular file counts, while directories and missing
// paths do not.
bool IsRegularFile(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The sidecar of `stem` as it exists: "stem.xmp", else "stem.XMP"; empty when neither.
std::string Existing(const std::string& stem)
{
    // An empty stem would probe a bare ".xmp", so it yields nothing instead.
    if (stem.empty())
        return {};
    for (const char* ending : { ".xmp", ".XMP" })
        if (IsRegularFile(stem + ending))
            return stem + ending;
    return {};
}

// "/a/b.jpg" gives "/a/b", while "/a.d/file" gives an empty string because the last dot lies
// before the name starts.
std::string StemWithoutExtension(const std::string& photo)
{
    const size_t slash = photo.rfind('/');
    const size_t dot = photo.rfind('.');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A name that is only an extension (".jpg") has none to leave out.
    if (dot == std::string::npos || dot <= nameStart)
        return {};
    return photo.substr(0, dot);
}

} // namespace

// Builds the path whether or not the file exists: "p.jpg" gives "p.jpg.xmp".
std::string SidecarWithExtension(const std::string& photo)
{
    return photo + ".xmp";
}

// Empty when the photo has no extension to replace.
std::string SidecarWithoutExtension(const std::string& photo)
{
    const std::string stem = StemWithoutExtension(photo);
    return stem.empty() ? std::string() : stem + ".xmp";
}

Sidecars FindSidecars(const std::string& photo)
{
    // Either member is empty when no file exists for it.
    return { Existing(photo), Existing(StemWithoutExtension(photo)) };
}

bool ReadSidecarText(const std::string& path, std::string& text, std::string& error)
{
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st { };
    bool ok = ::fstat(fd, &st) == 0;
    // The size is checked before reading, so an oversized file is refused without being loaded.
    if (ok && static_cast<uint64_t>(st.st_size) > kMaxXmpPacket) {
        error = path + ": XMP が大きすぎます (" + std::to_string(st.st_size) + " バイト)";
        ::close(fd);
        return false;
    }
    if (ok) {
        text.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            // A read interrupted by a signal is retried.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0; // the file shrank meanwhile: what was there
                break;
            }
            done += static_cast<size_t>(n);
        }
        text.resize(done);
    }
    // errno here comes from the failed fstat or read, and text keeps whatever was read before the
    // failure.
    if (!ok)
        error = path + ": " + std::strerror(errno);
    ::close(fd);
    return ok;
}

std::optional<XmpPacket> ReadSidecar(const std::string& path, std::string& error)
{
    std::string text;
    if (!ReadSidecarText(path, text, error))
        return std::nullopt;
    std::string why;
    std::optional<XmpPacket> packet = XmpPacket::Parse(text, &why);
    // The parser's reason is stored with the path in front.
    if (!packet)
        error = path + ": " + why;
    return packet;
}

// Ignores the path and returns empty for every photo, which ReadMarks treats as no embedded XMP.
std::string ReadOwnXmp(const std::string&)
{
    return {};
}

MarksReading ReadMarks(const std::string& photo, const Sidecars& sidecars, const OwnXmpReader& ownXmp)
{
    MarksReading reading;
    // The sidecar with the full name is tried before the one without the extension.
    const std::pair<const std::string*, MarkSource> order[] = {
        { &sidecars.withExtension, MarkSource::SidecarWithExtension },
        { &sidecars.withoutExtension, MarkSource::SidecarWithoutExtension },
    };
    for (const auto& [path, source] : order) {
        if (path->empty())
            continue;
        std::string error;
        const std::optional<XmpPacket> packet = ReadSidecar(*path, error);
        if (!packet) {
            // Only the first read or parse error is kept, and it stays even when a later source
            // supplies marks.
            if (reading.error.empty())
                reading.error = error;
            continue;
        }
        const XmpMarks marks = MarksOfXmp(*packet);
        if (marks.Any()) {
            reading.marks = marks.Value();
            reading.source = source;
            reading.sidecar = *path;
            return reading;
        }
    }
    // Without a reader, or when it returns empty, the reading keeps no marks but keeps any sidecar
    // error.
    if (!ownXmp)
        return reading;
    const std::string own = ownXmp(photo);
    if (own.empty())
        return reading;
    // A parse failure of the photo's own XMP is dropped silently, with no error recorded.
    if (const std::optional<XmpPacket> packet = XmpPacket::Parse(own)) {
        const XmpMarks marks = MarksOfXmp(*packet);
        if (marks.Any()) {
            reading.marks = marks.Value();
            reading.source = MarkSource::OwnXmp;
        }
    }
    return reading;
}

} // namespace metadata
