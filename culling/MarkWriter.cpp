/*
 * WriteMarks chooses the files for a photo and passes each to WriteMarksIntoSidecar or
 * WriteMarksIntoJpeg. It gathers the written paths, and all errors joined by newlines, into one
 * result. Each sidecar write records the file's identity, reads and changes its XMP, writes a
 * replacement, and commits only while the identity is unchanged, retrying up to kAttempts times.
 * The JPEG write hands the identity it read to the marker editor.
 */
#include "culling/MarkWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include "jpegtools/MarkerEdit.h"
#include "metadata/Sidecars.h"
#include "metadata/Xmp.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace culling {

namespace {

// Another program saving the same sidecar at the same moment makes a write
// start again from its new content, a few times at most.
constexpr int kAttempts = 4;

bool IsJpegFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char head[3] = {};
    // A JPEG starts with the FF D8 start marker, followed by the FF of the next marker. A file
    // that is shorter or unreadable counts as not JPEG and gets a sidecar instead.
    const bool jpeg = ::read(fd, head, 3) == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    ::close(fd);
    return jpeg;
}

void AddError(MarkWriteResult& result, const std::string& error)
{
    // Errors from several targets are kept one per line.
    if (!result.error.empty())
        result.error += '\n';
    result.error += error;
}

} // namespace

bool WriteMarksIntoSidecar(const std::string& sidecar, const metadata::Marks& marks, std::string& error)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::optional<platform::FileIdentity> before = platform::IdentityOf(sidecar);
        std::optional<metadata::XmpPacket> packet;
        if (before) {
            packet = metadata::ReadSidecar(sidecar, error);
            if (!packet) {
                error = "サイドカーを読めないため、評価を書き込みませんでした: " + error;
                return false;
            }
        } else {
            // No sidecar yet, so a new one starts from an empty packet.
            packet.emplace();
        }
        const std::optional<std::string> text
            = metadata::PutMarks(*packet, marks) ? packet->Serialize(metadata::XmpLayout::Sidecar) : std::nullopt;
        if (!text) {
            error = sidecar + ": XMP を作れませんでした";
            return false;
        }
        platform::AtomicFile file(sidecar);
        if (!file.Write(text->data(), text->size()) || !file.Flush()) {
            error = file.Error();
            return false;
        }
        // Saved by another program since it was read: start again from its content.
        if (platform::IdentityOf(sidecar) != before)
            continue;
        // If the commit fails because the name is taken, the loop goes round again; any other
        // failure ends the write.
        if (file.Commit(before.has_value()))
            return true;
        if (!file.NameTaken()) {
            error = file.Error();
            return false;
        }
    }
    // Reached only after every attempt found the sidecar changed or its name taken.
    error = sidecar + ": ほかのプログラムが書き換え続けているため、評価を書き込めませんでした";
    return false;
}

bool WriteMarksIntoJpeg(const std::string& photo, const metadata::Marks& marks, std::string& error)
{
    const std::optional<platform::FileIdentity> readAs = platform::IdentityOf(photo);
    if (!readAs) {
        error = photo + ": ファイルがありません";
        return false;
    }
    const std::string own = metadata::ReadOwnXmp(photo);
    // A photo without its own XMP starts from an empty packet; one whose XMP does not parse is
    // left alone.
    std::optional<metadata::XmpPacket> packet = own.empty() ? metadata::XmpPacket() : metadata::XmpPacket::Parse(own);
    if (!packet) {
        error = photo + ": 写真の XMP を読めないため、評価を書き込みませんでした";
        return false;
    }
    jpegtools::MarkerEdit edit;
    if (metadata::PutMarks(*packet, marks))
        edit.xmp = packet->Serialize(metadata::XmpLayout::Embedded);
    if (!edit.xmp) {
        error = photo + ": XMP を作れませんでした";
        return false;
    }
    jpegtools::SaveRequest request;
    request.path = photo;
    // The identity from before reading, so the editor can tell if the photo changed since.
    request.readAs = readAs;
    const jpegtools::SaveOutcome outcome = jpegtools::EditMarkers(edit, request);
    if (!outcome.Ok())
        error = photo + ": " + outcome.error;
    return outcome.Ok();
}

MarkWriteResult WriteMarks(const std::string& photo, const metadata::Marks& marks, const MarkWriteSettings& settings)
{
    MarkWriteResult result;
    const metadata::Sidecars sidecars = metadata::FindSidecars(photo);
    std::vector<std::string> targets;
    // Only a file whose content starts as JPEG takes the marks inside; a photo that is not a JPEG
    // falls through to the sidecar rules.
    if (settings.intoJpeg && IsJpegFile(photo)) {
        std::string error;
        if (WriteMarksIntoJpeg(photo, marks, error))
            result.written.push_back(photo);
        else
            AddError(result, error);
        // Every sidecar the photo has stays in step with it, since a sidecar is read first.
        for (const std::string* s : { &sidecars.withExtension, &sidecars.withoutExtension })
            if (!s->empty())
                targets.push_back(*s);
    } else if (!sidecars.withExtension.empty()) {
        // Only the preferred existing sidecar is written, even when both exist.
        targets.push_back(sidecars.withExtension);
    } else if (!sidecars.withoutExtension.empty()) {
        targets.push_back(sidecars.withoutExtension);
    } else {
        // For a new sidecar the setting picks the name; an empty name without extension falls back
        // to NAME.EXT.xmp.
        const std::string without = metadata::SidecarWithoutExtension(photo);
        targets.push_back(
            settings.sidecarWithoutExtension && !without.empty() ? without : metadata::SidecarWithExtension(photo));
    }
    // Each target is tried even after an earlier one failed.
    for (const std::string& target : targets) {
        std::string error;
        if (WriteMarksIntoSidecar(target, marks, error))
            result.written.push_back(target);
        else
            AddError(result, error);
    }
    return result;
}

} // namespace culling
