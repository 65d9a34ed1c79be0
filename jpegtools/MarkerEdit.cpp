#include "jpegtools/MarkerEdit.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "imaging/FileBuffer.h"
#include "jpegtools/CommentEncoding.h"
#include "jpegtools/JpegSegments.h"
#include "jpegtools/MpfIndex.h"
#include "metadata/EmbeddedProfile.h"

namespace jpegtools {

namespace {

constexpr size_t kMaxSegmentData = 0xFFFF - 2;
constexpr size_t kIccHeader = 14; // "ICC_PROFILE", 0, sequence number, count
// The editor looks at most this many segments for the start of the image data.
constexpr size_t kMaxSegments = 100;
constexpr size_t kCopyChunk = size_t(1) << 20;

void PutMarker(std::vector<uint8_t>& out, uint8_t code, size_t length)
{
    out.push_back(0xFF);
    out.push_back(code);
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(length));
}

// Copies [from, to) of the file into out; with checkEnd, fails unless the
// bytes hold the end-of-image marker (so image data cut short are refused).
bool Stream(metadata::FileReader& reader, uint64_t from, uint64_t to, platform::AtomicFile& out, bool checkEnd,
    std::string& error)
{
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kCopyChunk);
    bool sawEnd = false;
    bool lastWasFF = false;
    for (uint64_t pos = from; pos < to;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kCopyChunk, to - pos));
        if (!reader.ReadAt(pos, buffer.get(), n)) {
            error = "the file cannot be read at offset " + std::to_string(pos);
            return false;
        }
        if (checkEnd && !sawEnd) {
            sawEnd = (lastWasFF && buffer[0] == 0xD9) || ::memmem(buffer.get(), n, "\xFF\xD9", 2) != nullptr;
            lastWasFF = buffer[n - 1] == 0xFF;
        }
        if (!out.Write(buffer.get(), n)) {
            error = out.Error();
            return false;
        }
        pos += n;
    }
    if (checkEnd && !sawEnd) {
        error = "the image data end before the end-of-image marker (a truncated file)";
        return false;
    }
    return true;
}

} // namespace

std::vector<uint8_t> JfifHeader()
{
    return { 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x02, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01 };
}

bool IccSegments(const std::vector<uint8_t>& profile, std::vector<uint8_t>& segments, std::string& error)
{
    segments.clear();
    if (profile.empty()) {
        error = "the profile is empty";
        return false;
    }
    const auto header = [&](size_t sequence, size_t count) {
        static const char id[12] = "ICC_PROFILE";
        segments.insert(segments.end(), id, id + 12);
        segments.push_back(static_cast<uint8_t>(sequence));
        segments.push_back(static_cast<uint8_t>(count));
    };
    const size_t chunk = kMaxSegmentData - kIccHeader;
    const size_t count = (profile.size() + chunk - 1) / chunk;
    if (count > 255) {
        error = "the profile is too large to embed (" + std::to_string(profile.size()) + " bytes)";
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const size_t begin = i * chunk, n = std::min(chunk, profile.size() - begin);
        PutMarker(segments, kAPP2, 2 + kIccHeader + n);
        header(i + 1, count);
        segments.insert(segments.end(), profile.begin() + static_cast<ptrdiff_t>(begin),
            profile.begin() + static_cast<ptrdiff_t>(begin + n));
    }
    return true;
}

bool CommentSegment(const std::string& text, std::vector<uint8_t>& segment, std::string& error)
{
    if (text.size() + 1 > kMaxSegmentData) {
        error = "the comment is too long";
        return false;
    }
    segment.clear();
    PutMarker(segment, kCOM, text.size() + 3);
    segment.insert(segment.end(), text.begin(), text.end());
    segment.push_back(0);
    return true;
}

bool XmpSegment(const std::string& packet, std::vector<uint8_t>& segment, std::string& error)
{
    static constexpr char kId[] = "http://ns.adobe.com/xap/1.0/"; // written with its terminating zero
    if (packet.size() + sizeof kId > kMaxSegmentData) {
        error = "XMP が JPEG の 1 つのセグメントに収まりません (" + std::to_string(packet.size()) + " バイト)";
        return false;
    }
    segment.clear();
    PutMarker(segment, kAPP1, 2 + sizeof kId + packet.size());
    segment.insert(segment.end(), kId, kId + sizeof kId);
    segment.insert(segment.end(), packet.begin(), packet.end());
    return true;
}

namespace {

// True for the APP1 segment of a main XMP packet (the identifier and its zero).
bool IsMainXmpSegment(const JpegSegment& s)
{
    return s.code == kAPP1 && s.identifier == "http://ns.adobe.com/xap/1.0/" && s.length >= 2 + 29;
}

// One piece of the new file: bytes of its own, or a range of the source.
struct Piece {
    std::vector<uint8_t> bytes;
    uint64_t from = 0, to = 0;
    bool checkEnd = false; // the range holds the image data, which must reach their end marker
    uint64_t Size() const { return bytes.empty() ? to - from : bytes.size(); }
};

// A JFIF header makes every decoder read three components as YCbCr, so only
// YCbCr and greyscale pictures may have one: not RGB (an Adobe segment of
// transform 0, or components named R, G, B), not CMYK or YCCK.
bool MayBeJfif(metadata::FileReader& reader, const SegmentWalk& walk, std::string& error)
{
    FrameHeader frame;
    bool rgb = false;
    if (ReadFrameHeader(reader, walk, frame) && frame.components == 3) {
        rgb = frame.ids == std::vector<uint8_t> { 'R', 'G', 'B' };
        for (const JpegSegment& s : walk.segments) {
            uint8_t transform = 0;
            if (s.code == 0xEE && s.identifier.rfind("Adobe", 0) == 0 && s.length >= 2 + 12
                && reader.ReadAt(s.dataOffset + 11, &transform, 1)) {
                rgb = transform == 0;
                break;
            }
        }
    }
    if (frame.components != 1 && (frame.components != 3 || rgb)) {
        error = "この JPEG は YCbCr でもグレースケールでもない色空間 (RGB や CMYK) で符号化されているため、"
                "JFIF 形式には変換できません (JFIF ヘッダーを付けると色が変わって表示されます)。";
        return false;
    }
    return true;
}

// True when bytes follow the end of the file's first picture.
bool HasTrailer(const std::string& path)
{
    imaging::FileBuffer file;
    if (!imaging::ReadWholeFile(path, file))
        return true;
    const size_t end = ImageEnd(file.data.get(), file.size);
    return end == 0 || end < file.size;
}

// The multi-picture index holds the further pictures' offsets from the index
// itself, and the first picture's size: when the segments between the index
// and the image data change size, the offsets move by as much. An index that
// cannot be read is refused then, if there are further pictures it could
// name, rather than left pointing at wrong bytes.
bool AlignMpfIndex(const std::string& path, std::vector<Piece>& plan, size_t mpfPiece, size_t scanPiece,
    uint64_t oldMpf, uint64_t oldScan, std::string& error)
{
    uint64_t newMpf = 0, newScan = 0;
    for (size_t i = 0; i < scanPiece; ++i) {
        if (i < mpfPiece)
            newMpf += plan[i].Size();
        newScan += plan[i].Size();
    }
    const int64_t shift = int64_t(newScan - newMpf) - int64_t(oldScan - oldMpf);
    const int64_t grown = int64_t(newScan) - int64_t(oldScan);
    std::vector<uint8_t>& segment = plan[mpfPiece].bytes;
    MpfIndex index;
    const MpfFound found = ParseMpfSegment(segment.data() + 4, segment.size() - 4, 4, index);
    if (found == MpfFound::Broken && shift != 0 && HasTrailer(path)) {
        error
            = "MPF (マルチピクチャー) のインデックスが読み取れず、後続画像の位置を直せないため、この編集はできません。";
        return false;
    }
    if (found != MpfFound::Index)
        return true;
    for (const MpfEntry& e : index.entries) {
        // A first picture of no stated size, and an offset into the segments
        // before the image data (which pointed nowhere sound), stay as they are.
        if ((e.offset == 0 && e.size == 0) || (e.offset != 0 && oldMpf + 4 + 4 + e.offset < oldScan))
            continue;
        const int64_t at = e.offset == 0 ? int64_t(e.size) + grown : int64_t(e.offset) + shift;
        if (at < 0 || at > int64_t(UINT32_MAX)) {
            error = "MPF (マルチピクチャー) のインデックスを直せないため、この編集はできません。";
            return false;
        }
        PutMpfField(segment.data(), index, e.offset == 0 ? e.sizeAt : e.offsetAt, static_cast<uint32_t>(at));
    }
    return true;
}

} // namespace

bool WriteEditedJpeg(const std::string& path, const MarkerEdit& edit, platform::AtomicFile& out, std::string& error)
{
    metadata::FileReader reader(path);
    if (!reader.Opened()) {
        error = "cannot open " + path;
        return false;
    }
    const SegmentWalk walk = WalkSegments(reader, kMaxSegments);
    if (!walk.Ok()) {
        error = walk.error;
        return false;
    }
    if (edit.toJfif && !MayBeJfif(reader, walk, error))
        return false;
    // The new segments, built before anything is written.
    std::vector<uint8_t> jfif = JfifHeader();
    bool hadJfif = false;
    const JpegSegment* oldComment = nullptr; // the last one, which readers show
    for (const JpegSegment& s : walk.segments) {
        if (edit.toJfif && !hadJfif && IsJfifSegment(s)) {
            // The file's own JFIF header stays (moved to the front), never a second one.
            jfif = reader.ReadRange(s.offset, static_cast<size_t>(s.End() - s.offset));
            hadJfif = true;
        }
        if (s.code == kCOM)
            oldComment = &s;
    }
    std::vector<uint8_t> icc, comment, xmp;
    if (edit.icc == IccChange::Replace && !IccSegments(edit.profile, icc, error))
        return false;
    if (edit.xmp && !XmpSegment(*edit.xmp, xmp, error))
        return false;
    const bool writeComment = edit.CommentChanged() && !edit.comment.empty();
    if (writeComment) {
        std::vector<uint8_t> old;
        if (oldComment)
            old = reader.ReadRange(oldComment->dataOffset, oldComment->length - 2u);
        while (!old.empty() && old.back() == 0)
            old.pop_back();
        const std::string bytes
            = CommentBytesLike(edit.comment, std::string_view(reinterpret_cast<const char*>(old.data()), old.size()));
        if (!CommentSegment(bytes, comment, error))
            return false;
    }

    // The plan of the new file: the new segments stand behind the leading
    // APP0 and APP1 segments that stay (JFIF, Exif, XMP), as cameras and
    // editors put them.
    std::vector<Piece> plan;
    const auto add = [&plan](const std::vector<uint8_t>& bytes) {
        if (!bytes.empty())
            plan.emplace_back().bytes = bytes;
    };
    add({ 0xFF, kSOI });
    if (edit.toJfif)
        add(jfif);
    bool placed = false;
    size_t mpfPiece = 0, scanPiece = 0;
    uint64_t oldMpf = 0;
    for (const JpegSegment& s : walk.segments) {
        const bool drop = (s.code == kAPP2 && edit.icc != IccChange::Keep && IsIccSegment(reader, s))
            || (s.code == kCOM && edit.CommentChanged()) || (s.code == kAPP1 && edit.toJfif)
            || (edit.toJfif && hadJfif && IsJfifSegment(s));
        if (drop)
            continue;
        if (!xmp.empty() && IsMainXmpSegment(s)) {
            add(xmp); // in the old packet's place
            xmp.clear();
            continue;
        }
        if (!placed && s.code != kAPP0 && s.code != kAPP1) {
            if (edit.toJfif || std::none_of(walk.segments.begin(), walk.segments.end(), IsMainXmpSegment))
                add(xmp);
            add(icc);
            add(comment);
            placed = true;
        }
        if (s.code == kSOS || s.code == kEOI) {
            scanPiece = plan.size();
            plan.push_back({ {}, s.offset, reader.Size(), s.code == kSOS });
            if (mpfPiece != 0 && !AlignMpfIndex(path, plan, mpfPiece, scanPiece, oldMpf, s.offset, error))
                return false;
            break;
        }
        if (s.code == kAPP2 && s.identifier == "MPF" && mpfPiece == 0) {
            mpfPiece = plan.size();
            oldMpf = s.offset;
            add(reader.ReadRange(s.offset, static_cast<size_t>(s.End() - s.offset)));
        } else {
            plan.push_back({ {}, s.offset, s.End() });
        }
    }
    if (scanPiece == 0) {
        error = "no image data";
        return false;
    }
    for (const Piece& p : plan) {
        if (!p.bytes.empty() && !out.Write(p.bytes.data(), p.bytes.size())) {
            error = out.Error();
            return false;
        }
        if (p.bytes.empty() && !Stream(reader, p.from, p.to, out, p.checkEnd, error))
            return false;
    }
    return true;
}

SaveOutcome EditMarkers(const MarkerEdit& edit, SaveRequest request)
{
    request.renameSuffix = "_EDITTAG";
    const std::string path = request.path;
    return SaveRewritten(request,
        [&](platform::AtomicFile& file, std::string& error) { return WriteEditedJpeg(path, edit, file, error); });
}

bool ExportEmbeddedProfile(const std::string& photo, int64_t offset, int64_t length, const std::string& target,
    std::string& error, bool replace)
{
    if (offset <= 0 || length <= 0) {
        error = photo + " has no embedded profile";
        return false;
    }
    struct stat a {
    }, b {};
    if (::stat(photo.c_str(), &a) == 0 && ::stat(target.c_str(), &b) == 0 && a.st_dev == b.st_dev
        && a.st_ino == b.st_ino) {
        error = target + " is the photo itself";
        return false;
    }
    if (!replace && ::lstat(target.c_str(), &b) == 0) {
        error = target + " は既に存在します。置き換えは取り消されました。";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!metadata::ReadEmbeddedProfile(photo, offset, length, bytes) || bytes.empty()) {
        error = "cannot read the profile of " + photo;
        return false;
    }
    return platform::WriteFileAtomically(target, std::string(bytes.begin(), bytes.end()), error);
}

} // namespace jpegtools
