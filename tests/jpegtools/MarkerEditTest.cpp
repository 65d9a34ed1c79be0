// The marker editor: which segments are written, dropped and kept, large
// profiles in numbered chunks, damaged files refused, profile export.
#include <gtest/gtest.h>

#include <filesystem>

#include "jpegtools/MarkerEdit.h"
#include "metadata/EmbeddedProfile.h"
#include "metadata/ExifRead.h"
#include "support/ExifBuilder.h"
#include "support/JpegFixtures.h"
#include "support/TestSupport.h"

using namespace jpegtest;
namespace fs = std::filesystem;
using jpegtools::IccChange;
using jpegtools::MarkerEdit;

namespace {

// Builds the text, its terminating zero, then filler bytes 0, 7, 14 and so on; Payload("MPF", 20)
// is 24 bytes.
Bytes Payload(const std::string& text, size_t extra = 0)
{
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    for (size_t i = 0; i < extra; ++i)
        b.push_back(static_cast<uint8_t>(i * 7));
    return b;
}

Bytes IccPayload(const Bytes& profile)
{
    Bytes b = Payload("ICC_PROFILE");
    // The two bytes after the identifier are the chunk's sequence number and the chunk count, so
    // the profile travels as chunk 1 of 1 behind a 14-byte header.
    b.push_back(1);
    b.push_back(1);
    b.insert(b.end(), profile.begin(), profile.end());
    return b;
}

Bytes Profile(size_t size)
{
    Bytes p(size);
    for (size_t i = 0; i < size; ++i)
        p[i] = static_cast<uint8_t>(i * 31 + i / 251);
    // The first four bytes are overwritten with the size, most significant first: Profile(3000)
    // starts 00 00 0B B8.
    p[0] = static_cast<uint8_t>(size >> 24); // the profile header's size field
    p[1] = static_cast<uint8_t>(size >> 16);
    p[2] = static_cast<uint8_t>(size >> 8);
    p[3] = static_cast<uint8_t>(size);
    return p;
}

// SOI, APP1 Exif, APP2 ICC, APP2 MPF, COM, then the picture's own segments (JFIF first).
Bytes ExifPhoto()
{
    // Each InsertSegment without a position lands right after SOI, so the calls run in the reverse
    // of the order listed above.
    Bytes jpeg = MakeJpeg({ "photo", 40, 32 });
    jpeg = InsertSegment(jpeg, 0xFE, Payload("old comment"));
    jpeg = InsertSegment(jpeg, 0xE2, Payload("MPF", 20));
    jpeg = InsertSegment(jpeg, 0xE2, IccPayload(Profile(300)));
    jpeg = InsertSegment(jpeg, 0xE1, ExifPayload(1, 40, 32, {}));
    return jpeg;
}

struct Edited {
    jpegtools::SaveOutcome outcome;
    Bytes before, after;
};

Edited Edit(const Bytes& file, const MarkerEdit& edit)
{
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "p.jpg";
    testsupport::WriteFile(path, file);
    jpegtools::SaveRequest request;
    request.path = path.string();
    // before is the input as given, after is the file on disk once EditMarkers has run, whether or
    // not the edit succeeded.
    Edited e { jpegtools::EditMarkers(edit, request), file, testsupport::ReadFile(path) };
    return e;
}

std::vector<uint8_t> Codes(const Bytes& jpeg)
{
    std::vector<uint8_t> codes;
    // Segments lists the segments after SOI in file order and ends with SOS, which both Codes and
    // ImageData depend on.
    for (const Seg& s : Segments(jpeg))
        codes.push_back(s.code);
    return codes;
}

// The bytes from SOS to the end.
Bytes ImageData(const Bytes& jpeg)
{
    const auto segs = Segments(jpeg);
    // A segment's offset points at its marker's 0xFF, so the slice keeps the SOS marker itself.
    return Bytes(jpeg.begin() + static_cast<ptrdiff_t>(segs.back().offset), jpeg.end());
}

// Edits the file at path in place; false when the edit failed.
bool EditInPlace(const fs::path& path, const MarkerEdit& edit)
{
    jpegtools::SaveRequest request;
    request.path = path.string();
    return jpegtools::EditMarkers(edit, request).Ok();
}

metadata::TExifData ReadBack(const fs::path& path)
{
    metadata::TExifData exif;
    metadata::PhotoshopLocator locator;
    imaging::Bitmap thumb;
    // The thumbnail and locator are filled and dropped; only the Exif data is returned.
    metadata::ReadExifData(path.string(), thumb, locator, exif);
    return exif;
}

MarkerEdit Unchanged(const std::string& comment = "old comment")
{
    MarkerEdit e;
    // startComment is the comment the editor showed and comment the one to write; the tests expect
    // matching values to leave the comment segments as they are.
    e.startComment = e.comment = comment;
    return e;
}

} // namespace

TEST(MarkerEdit, SegmentsWrittenDroppedAndKept)
{
    const Bytes photo = ExifPhoto();
    const std::vector<uint8_t> picture = Codes(MakeJpeg({ "photo", 40, 32 })); // E0 DB DB C0 C4.. DA
    // rest is the picture's segments without its leading JFIF APP0, for the case that moves that
    // header to the front.
    const std::vector<uint8_t> rest(picture.begin() + 1, picture.end());
    const auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        MarkerEdit edit;
        std::vector<uint8_t> codes;
    };
    // Each edit starts as a no-op and changes one field below.
    MarkerEdit jfif = Unchanged(), del = Unchanged(), add = Unchanged(), clear = Unchanged(), comment = Unchanged();
    jfif.toJfif = true;
    del.icc = IccChange::Delete;
    add.icc = IccChange::Replace;
    add.profile = Profile(3000);
    clear.comment.clear();
    comment.comment = "新しいコメント";
    const Case cases[] = {
        // The file's own JFIF header moves to the front; no second one, no APP1.
        { "to JFIF", jfif, join({ 0xE0, 0xE2, 0xE2, 0xFE }, rest) },
        // Only the ICC_PROFILE APP2 goes, the MPF APP2 stays.
        { "delete ICC", del, join({ 0xE1, 0xE2, 0xFE }, picture) },
        // The new profile follows the first segment; the old one is gone.
        { "replace ICC", add, join({ 0xE1, 0xE2, 0xE2, 0xFE }, picture) },
        { "clear comment", clear, join({ 0xE1, 0xE2, 0xE2 }, picture) },
        { "new comment", comment, join({ 0xE1, 0xFE, 0xE2, 0xE2 }, picture) },
        { "nothing", Unchanged(), join({ 0xE1, 0xE2, 0xE2, 0xFE }, picture) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Edited e = Edit(photo, c.edit);
        ASSERT_TRUE(e.outcome.Ok()) << e.outcome.error;
        EXPECT_EQ(Codes(e.after), c.codes);
        // Whatever happens to the markers, the bytes from SOS on must come through unchanged.
        EXPECT_EQ(ImageData(e.after), ImageData(photo));
    }
    // The replaced profile: one segment holding exactly the header and the 3,000 bytes, no padding.
    const Bytes added = Edit(photo, add).after;
    // Index 1 is the segment right behind the Exif APP1 at index 0.
    const Seg icc = Segments(added)[1];
    ASSERT_EQ(icc.code, 0xE2);
    // The length field counts its own 2 bytes, the 14-byte ICC header and the profile: 2 + 14 +
    // 3000 = 3016.
    EXPECT_EQ(icc.length, 2u + 14u + 3000u);
    // The profile begins 18 bytes past the marker: 2 marker bytes, 2 length bytes, then the
    // header.
    EXPECT_EQ(Bytes(added.begin() + icc.offset + 18, added.begin() + icc.offset + 18 + 3000), Profile(3000));
    // The next marker follows straight after, so no filler lies between them.
    EXPECT_EQ(Segments(added)[2].offset, icc.offset + 2 + icc.length);
}

TEST(MarkerEdit, ConvertingToJfifWritesTheEighteenByteHeaderAfterSoi)
{
    Bytes noJfif = ExifPhoto();
    // In ExifPhoto index 4 is the picture's own JFIF APP0, behind Exif, ICC, MPF and the comment.
    const Seg app0 = Segments(noJfif)[4];
    ASSERT_EQ(app0.code, 0xE0);
    // Removing 2 + length bytes takes out the marker, the length field and the payload.
    noJfif.erase(noJfif.begin() + app0.offset, noJfif.begin() + app0.offset + 2 + app0.length);
    MarkerEdit edit = Unchanged();
    edit.toJfif = true;
    const Edited e = Edit(noJfif, edit);
    ASSERT_TRUE(e.outcome.Ok()) << e.outcome.error;
    const Bytes header = jpegtools::JfifHeader();
    ASSERT_EQ(header.size(), 18u);
    // Bytes 2 to 19 are those right after the 2-byte SOI.
    EXPECT_EQ(Bytes(e.after.begin() + 2, e.after.begin() + 20), header);
    // Code 1 is the profile APP2: the Exif APP1 that followed SOI is gone after the conversion.
    EXPECT_EQ(Codes(e.after)[1], 0xE2);
}

TEST(MarkerEdit, CommentIsUtf8AndReadBack)
{
    MarkerEdit edit = Unchanged();
    edit.comment = "夕焼けの富士山";
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "c.jpg";
    testsupport::WriteFile(path, ExifPhoto());
    ASSERT_TRUE(EditInPlace(path, edit));
    EXPECT_EQ(ReadBack(path).Comment, "夕焼けの富士山");
}

TEST(MarkerEdit, LargeProfileIsSplitIntoNumberedChunksAndReadBackWhole)
{
    // 204,800 bytes need four chunks of at most 65,519 bytes, the single-segment limit
    // OversizedParts checks: three full ones and 8,243 left over.
    const Bytes profile = Profile(200 * 1024);
    MarkerEdit edit = Unchanged();
    edit.icc = IccChange::Replace;
    edit.profile = profile;
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "big.jpg";
    testsupport::WriteFile(path, ExifPhoto());
    ASSERT_TRUE(EditInPlace(path, edit));
    const Bytes file = testsupport::ReadFile(path);
    int chunks = 0;
    for (const Seg& s : Segments(file))
        if (s.code == 0xE2 && file[s.offset + 4] == 'I') {
            ++chunks;
            EXPECT_LE(s.length, 0xFFFFu);
            // Byte 16 follows the marker, the length and the 12 bytes of the identifier with its
            // zero, so the chunks must be numbered 1 to 4 in file order.
            EXPECT_EQ(file[s.offset + 16], chunks); // sequence number
            EXPECT_EQ(file[s.offset + 17], 4); // count
        }
    EXPECT_EQ(chunks, 4);
    const metadata::TExifData exif = ReadBack(path);
    std::vector<uint8_t> back;
    // IccOffset and IccLength from the Exif reader must be enough to gather the four chunks back
    // into the original bytes.
    ASSERT_TRUE(metadata::ReadEmbeddedProfile(path.string(), exif.IccOffset, exif.IccLength, back));
    EXPECT_EQ(back, profile);
    // Exported whole, joined in sequence order.
    const fs::path out = dir.Path() / "out.icc";
    std::string error;
    ASSERT_TRUE(jpegtools::ExportEmbeddedProfile(path.string(), exif.IccOffset, exif.IccLength, out.string(), error))
        << error;
    EXPECT_EQ(testsupport::ReadFile(out), profile);
    // Exporting onto the photo itself (or a link to it) is refused and the photo survives.
    const fs::path link = dir.Path() / "link.icc";
    // The link points at the photo, so writing through it would reach the photo too.
    fs::create_symlink(path, link);
    for (const fs::path& target : { path, link }) {
        EXPECT_FALSE(
            jpegtools::ExportEmbeddedProfile(path.string(), exif.IccOffset, exif.IccLength, target.string(), error));
        EXPECT_EQ(testsupport::ReadFile(path), file);
    }
}

TEST(MarkerEdit, FillBytesAreAcceptedAndDamagedFilesRefused)
{
    const Bytes photo = ExifPhoto();
    const Seg second = Segments(photo)[1];
    Bytes filled = photo;
    // Three extra 0xFF bytes stand as fill before the second marker.
    filled.insert(filled.begin() + second.offset, { 0xFF, 0xFF, 0xFF });
    MarkerEdit edit = Unchanged();
    edit.comment = "x";
    const Edited ok = Edit(filled, edit);
    ASSERT_TRUE(ok.outcome.Ok()) << ok.outcome.error;
    // The filled file must come out with the same segments as the plain one.
    EXPECT_EQ(Codes(ok.after), Codes(Edit(photo, edit).after));

    Bytes noMarker = photo;
    noMarker[second.offset] = 0x12;
    Bytes longLength = photo;
    // The high length byte 0xF0 makes the Exif segment claim at least 61,440 bytes.
    longLength[Segments(photo)[0].offset + 2] = 0xF0; // the Exif segment claims more than the file holds
    Bytes shortLength = photo;
    // A length of 1 cannot even cover the two length bytes.
    shortLength[second.offset + 2] = 0;
    shortLength[second.offset + 3] = 1;
    const Bytes truncatedScan(photo.begin(), photo.end() - 40);
    // The copy stops 10 bytes into the second segment, 6 bytes into its payload.
    const Bytes headerOnly(photo.begin(), photo.begin() + static_cast<ptrdiff_t>(second.offset + 10));
    Bytes notJpeg = photo;
    // With 0xD9 as its second byte the file no longer opens with SOI.
    notJpeg[1] = 0xD9;
    const std::pair<const char*, Bytes> broken[] = {
        { "no 0xFF where a marker stands", noMarker },
        { "length past the end", longLength },
        { "length below 2", shortLength },
        { "truncated in the image data", truncatedScan },
        { "ends inside the header", headerOnly },
        { "no SOI", notJpeg },
    };
    for (const auto& [name, file] : broken) {
        SCOPED_TRACE(name);
        const Edited e = Edit(file, edit);
        EXPECT_EQ(e.outcome.status, jpegtools::SaveOutcome::Failed);
        EXPECT_FALSE(e.outcome.error.empty());
        // A refused edit must leave the file on disk byte for byte as it was.
        EXPECT_EQ(e.after, file);
    }
}

TEST(MarkerEdit, OversizedParts)
{
    std::vector<uint8_t> segments;
    std::string error;
    EXPECT_FALSE(jpegtools::IccSegments({}, segments, error));
    // 256 × 65,519 + 1 bytes would need 257 chunks, more than the one-byte count can number.
    EXPECT_FALSE(jpegtools::IccSegments(Bytes(256 * 65519 + 1, 1), segments, error));
    EXPECT_TRUE(jpegtools::IccSegments(Bytes(65519, 1), segments, error));
    // 65,519 bytes fill one segment exactly: its length field reads 2 + 14 + 65,519 = 65,535, and
    // the output adds the 2 marker bytes.
    EXPECT_EQ(segments.size(), 4u + 14u + 65519u); // the largest single segment, no padding
    EXPECT_TRUE(jpegtools::IccSegments(Bytes(65520, 1), segments, error));
    // One byte more needs a second chunk, so the 18 bytes of marker, length and header appear
    // twice.
    EXPECT_EQ(segments.size(), 2 * (4u + 14u) + 65520u); // two chunks
    // A comment segment holds the text, its terminating zero and the 2 length bytes: 65,532 + 1 +
    // 2 = 65,535 fits, 65,533 does not.
    EXPECT_FALSE(jpegtools::CommentSegment(std::string(65533, 'a'), segments, error));
    EXPECT_TRUE(jpegtools::CommentSegment(std::string(65532, 'a'), segments, error));
}

TEST(MarkerEdit, NewSegmentsStandBehindTheLeadingJfifExifAndXmp)
{
    // JFIF, the old profile (where this editor used to put it), Exif, XMP.
    Bytes photo = MakeJpeg({ "photo", 40, 32 });
    // afterJfif is the offset just past the JFIF segment; the three inserts at that same spot end
    // up in reverse, profile, Exif, XMP.
    const size_t afterJfif = Segments(photo)[0].offset + 2 + Segments(photo)[0].length;
    photo = InsertSegment(photo, 0xE1, Payload("http://ns.adobe.com/xap/1.0/", 30), afterJfif);
    photo = InsertSegment(photo, 0xE1, ExifPayload(1, 40, 32, {}), afterJfif);
    photo = InsertSegment(photo, 0xE2, IccPayload(Profile(500)), afterJfif);
    MarkerEdit edit = Unchanged("");
    edit.icc = IccChange::Replace;
    edit.profile = Profile(700);
    edit.comment = "c";
    const Edited e = Edit(photo, edit);
    ASSERT_TRUE(e.outcome.Ok()) << e.outcome.error;
    const std::vector<uint8_t> codes = Codes(e.after);
    // The new profile and comment stand after JFIF, Exif and XMP with the old profile gone, and
    // the first DQT follows.
    EXPECT_EQ(std::vector<uint8_t>(codes.begin(), codes.begin() + 6),
        std::vector<uint8_t>({ 0xE0, 0xE1, 0xE1, 0xE2, 0xFE, 0xDB }));
}

TEST(MarkerEdit, XmpPacketTakesTheOldOnesPlaceOrStandsBehindExif)
{
    const std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
    const auto xmpAt = [](const Bytes& jpeg, size_t index) {
        const Seg s = Segments(jpeg)[index];
        // The packet text starts 4 bytes past the marker and runs to the segment's end at offset +
        // 2 + length.
        return std::string(jpeg.begin() + static_cast<ptrdiff_t>(s.offset + 4),
            jpeg.begin() + static_cast<ptrdiff_t>(s.offset + 2 + s.length));
    };
    MarkerEdit edit = Unchanged();
    edit.xmp = packet;
    // A photo without XMP: it stands behind Exif, before the profile.
    Edited e = Edit(ExifPhoto(), edit);
    ASSERT_TRUE(e.outcome.Ok()) << e.outcome.error;
    std::vector<uint8_t> codes = Codes(e.after);
    // Exif, the new XMP, then the profile and MPF.
    EXPECT_EQ(std::vector<uint8_t>(codes.begin(), codes.begin() + 4), std::vector<uint8_t>({ 0xE1, 0xE1, 0xE2, 0xE2 }));
    // The 29 prefix bytes are the 28-character namespace and its zero.
    EXPECT_EQ(xmpAt(e.after, 1), std::string("http://ns.adobe.com/xap/1.0/", 29) + packet);
    EXPECT_EQ(ImageData(e.after), ImageData(e.before));

    // A photo with XMP behind its profile and an extended XMP segment: in its place, the extension kept.
    Bytes photo = ExifPhoto();
    // afterIcc is just past the ICC APP2 at index 1; the two inserts there put the XMP packet at
    // index 2 and the extension at index 3.
    const size_t afterIcc = Segments(photo)[1].offset + 2 + Segments(photo)[1].length;
    photo = InsertSegment(photo, 0xE1, Payload("http://ns.adobe.com/xmp/extension/", 40), afterIcc);
    photo = InsertSegment(photo, 0xE1, Payload("http://ns.adobe.com/xap/1.0/", 30), afterIcc);
    e = Edit(photo, edit);
    ASSERT_TRUE(e.outcome.Ok()) << e.outcome.error;
    EXPECT_EQ(Codes(e.after), Codes(photo));
    EXPECT_EQ(xmpAt(e.after, 2), std::string("http://ns.adobe.com/xap/1.0/", 29) + packet);
    EXPECT_EQ(xmpAt(e.after, 3), xmpAt(photo, 3));

    std::vector<uint8_t> segment;
    std::string error;
    // 2 length bytes, the 29-byte prefix and 65,504 bytes of packet make 65,535, the largest
    // length; one byte more is refused.
    EXPECT_TRUE(jpegtools::XmpSegment(std::string(65533 - 29, 'a'), segment, error));
    EXPECT_FALSE(jpegtools::XmpSegment(std::string(65533 - 28, 'a'), segment, error));
}

TEST(MarkerEdit, JfifConversionRefusesPicturesThatAreNotYCbCr)
{
    // The same YCbCr picture, labelled RGB by an Adobe segment of transform 0, by
    // components named R, G, B, or with an Adobe segment of transform 1 (YCbCr: allowed).
    Bytes adobe = exiftest::ToBytes("Adobe");
    adobe.insert(adobe.end(), { 0, 100, 0, 0, 0, 0, 0 });
    Bytes adobeYcc = adobe;
    adobeYcc.back() = 1;
    const Bytes picture = MakeJpeg({ "photo", 40, 32 });
    Bytes namedRgb = picture;
    // In the SOF0 payload precision, height, width and component count take 6 bytes, then each
    // component has 3 bytes starting with its id, here rewritten to R, G and B.
    for (const Seg& s : Segments(picture))
        if (s.code == 0xC0)
            for (int i = 0; i < 3; ++i)
                namedRgb[s.offset + 4 + 6 + 3 * i] = static_cast<uint8_t>("RGB"[i]);
    const std::pair<Bytes, bool> cases[] = {
        { InsertSegment(picture, 0xEE, adobe), false },
        { namedRgb, false },
        { InsertSegment(picture, 0xEE, adobeYcc), true },
        { MakeJpeg({ "grey", 40, 32, 1, 1, 1 }), true },
    };
    for (const auto& [file, allowed] : cases) {
        MarkerEdit edit = Unchanged("");
        edit.toJfif = true;
        // Each file gets an Exif APP1 behind SOI before the conversion is asked for.
        const Edited e = Edit(InsertSegment(file, 0xE1, ExifPayload(1, 40, 32, {})), edit);
        EXPECT_EQ(e.outcome.Ok(), allowed) << e.outcome.error;
        if (!allowed) {
            EXPECT_NE(e.outcome.error.find("JFIF"), std::string::npos);
            // A refused conversion names JFIF in its message and leaves the file unchanged.
            EXPECT_EQ(e.after, e.before);
        }
    }
}

TEST(MarkerEdit, MultiPictureOffsetsFollowTheSegmentsThatChange)
{
    const Bytes second = MakeJpeg({ "preview", 24, 16 });
    Bytes first = InsertSegment(MakeJpeg({ "photo", 40, 32 }), 0xFE, Payload("a comment behind the index", 400));
    first = InsertSegment(first, 0xE1, ExifPayload(1, 40, 32, {}));
    // The MPF index goes right behind the first picture's Exif segment, so the 400-byte filler
    // comment sits between the index and the second picture.
    const Bytes photo = MakeMpfFile(first, second, Segments(first)[0].offset + 2 + Segments(first)[0].length);
    MarkerEdit cleared = Unchanged("a comment behind the index"), longer = cleared, jfif = cleared;
    cleared.comment.clear();
    // Clearing the comment shortens, and 3,000 characters lengthen, the bytes between the index
    // and the second picture.
    longer.comment = std::string(3000, 'x');
    jfif.toJfif = true; // drops the Exif segment before the index: no offset moves
    for (const MarkerEdit& edit : { cleared, longer, jfif }) {
        const Edited e = Edit(photo, edit);
        ASSERT_TRUE(e.outcome.Ok()) << e.outcome.error;
        const MpfRead index = ReadMpf(e.after);
        ASSERT_EQ(index.pictures.size(), 2u);
        // The second picture must be found at the index's base plus its recorded offset, byte for
        // byte.
        const auto at = e.after.begin() + static_cast<ptrdiff_t>(index.base + index.pictures[1].offset);
        ASSERT_LE(index.base + index.pictures[1].offset + second.size(), e.after.size());
        EXPECT_EQ(Bytes(at, at + static_cast<ptrdiff_t>(second.size())), second);
        // The first picture's recorded size is everything in front of the second.
        EXPECT_EQ(index.pictures[0].size, e.after.size() - second.size());
    }
    // An index that cannot be read, with a further picture behind the first: refused, the file kept.
    Bytes broken = photo;
    const MpfRead index = ReadMpf(photo);
    // Overwriting the byte at base leaves the index with no byte order.
    broken[index.base] = 'X'; // no byte order
    const Edited e = Edit(broken, cleared);
    EXPECT_EQ(e.outcome.status, jpegtools::SaveOutcome::Failed);
    EXPECT_NE(e.outcome.error.find("MPF"), std::string::npos);
    EXPECT_EQ(e.after, broken);
}

TEST(MarkerEdit, AnEditedCommentKeepsItsEncodingAndLineEnds)
{
    const std::string cp932 = "\x93\xFA\x96\x7B\r\n\x95\x78\x8E\x6D\x8E\x52"; // 日本 CR LF 富士山
    // Behind the file's first comment: the last one is the one readers show.
    const Bytes photo = InsertSegment(ExifPhoto(), 0xFE, Payload(cp932), Segments(ExifPhoto())[4].offset);
    struct Case {
        const char* name;
        std::string text; // as the editor gives it back
        std::string bytes; // what the comment segment then holds
    };
    const Case cases[] = {
        { "CP932 with CR LF", "日本\n富士山と湖", "\x93\xFA\x96\x7B\r\n\x95\x78\x8E\x6D\x8E\x52\x82\xC6\x8C\xCE" },
        // A character CP932 cannot hold: UTF-8 instead, never a replacement character.
        { "beyond CP932", "日本\n😀", "日本\r\n😀" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old comment as shown has LF where the file holds CR LF.
        MarkerEdit edit = Unchanged("日本\n富士山"); // as the editor showed the old comment
        edit.comment = c.text;
        const Edited e = Edit(photo, edit);
        ASSERT_TRUE(e.outcome.Ok()) << e.outcome.error;
        Bytes expected(c.bytes.begin(), c.bytes.end());
        // The segment ends in a zero byte after the text.
        expected.push_back(0);
        std::vector<Bytes> comments;
        for (const Seg& s : Segments(e.after))
            if (s.code == 0xFE)
                comments.emplace_back(e.after.begin() + s.offset + 4, e.after.begin() + s.offset + 2 + s.length);
        // Exactly one comment segment must remain, replacing both the "old comment" segment and
        // the CP932 one.
        EXPECT_EQ(comments, std::vector<Bytes>({ expected }));
    }
    // Untouched while the profile changes: both comment segments are copied byte for byte.
    MarkerEdit edit = Unchanged("日本\n富士山");
    edit.icc = IccChange::Delete;
    const Edited e = Edit(photo, edit);
    ASSERT_TRUE(e.outcome.Ok()) << e.outcome.error;
    // Searching the whole file as a string finds both comments' bytes intact.
    std::string text(e.after.begin(), e.after.end());
    EXPECT_NE(text.find(cp932), std::string::npos);
    EXPECT_NE(text.find("old comment"), std::string::npos);
}
