// What stands behind a turned picture's end: a multi-picture file keeps its
// further pictures, turned with the first and found again through the index;
// any other trailer survives byte for byte.
#include <gtest/gtest.h>

#include "jpegtools/LosslessTransform.h"
#include "jpegtools/MarkerEdit.h"
#include "support/JpegFixtures.h"
#include "support/TestSupport.h"

using namespace jpegtest;

namespace {

Bytes Turn(const Bytes& photo, int code)
{
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(jpegtools::TurnPhoto(photo.data(), photo.size(), code, out, error)) << error;
    return out;
}

Bytes Slice(const Bytes& file, size_t from, size_t size)
{
    if (from > file.size() || size > file.size() - from)
        return {};
    return Bytes(file.begin() + static_cast<ptrdiff_t>(from), file.begin() + static_cast<ptrdiff_t>(from + size));
}

Bytes Noise(size_t size)
{
    Bytes b(size);
    uint32_t x = 12345;
    for (uint8_t& v : b) {
        x = x * 1103515245 + 12345;
        v = static_cast<uint8_t>(x >> 16);
    }
    return b;
}

} // namespace

TEST(TurnTrailer, MultiPictureFileKeepsItsSecondPictureTurnedAndIndexed)
{
    const Bytes first = InsertSegment(MakeJpeg({ "first", 96, 64 }), 0xE1, ExifPayload(1, 96, 64, {}));
    const Bytes second = MakeJpeg({ "preview", 48, 32, 3, 1, 1 });
    const Bytes video = Noise(5000); // a motion photo's clip behind the pictures
    // The index behind the Exif segment; a clip after the second picture.
    const size_t exifEnd = Segments(first)[0].offset + 2 + Segments(first)[0].length;
    Bytes photo = MakeMpfFile(first, second, exifEnd);
    photo.insert(photo.end(), video.begin(), video.end());
    for (int code = 1; code <= 3; ++code) {
        SCOPED_TRACE(code);
        const Bytes turned = Turn(photo, code);
        const MpfRead index = ReadMpf(turned);
        ASSERT_EQ(index.pictures.size(), 2u);
        // The first entry is the file's own picture: its size ends at the first end-of-image marker.
        const size_t firstSize = index.pictures[0].size;
        EXPECT_EQ(index.pictures[0].offset, 0u);
        ASSERT_GE(firstSize, 4u);
        EXPECT_EQ(Slice(turned, firstSize - 2, 2), Bytes({ 0xFF, 0xD9 }));
        EXPECT_TRUE(Decode(Slice(turned, 0, firstSize)) == Decode(Turn(first, code)));
        // The second picture is where the index says, whole, and turned the same way.
        const Bytes back = Slice(turned, index.base + index.pictures[1].offset, index.pictures[1].size);
        ASSERT_FALSE(back.empty());
        EXPECT_TRUE(Decode(back) == Decode(Turn(second, code)));
        EXPECT_EQ(Decode(back).width, code == 2 ? 48 : 32);
        // The clip follows, byte for byte.
        EXPECT_EQ(index.base + index.pictures[1].offset + index.pictures[1].size + video.size(), turned.size());
        EXPECT_EQ(Slice(turned, turned.size() - video.size(), video.size()), video);
    }
}

TEST(TurnTrailer, OtherTrailersSurviveByteForByte)
{
    const Bytes picture = MakeJpeg({ "photo", 64, 48 });
    const Bytes trailer = Noise(200 * 1024);
    Bytes photo = picture;
    photo.insert(photo.end(), trailer.begin(), trailer.end());
    const Bytes turned = Turn(photo, 1);
    const Bytes alone = Turn(picture, 1);
    ASSERT_EQ(turned.size(), alone.size() + trailer.size());
    EXPECT_EQ(Slice(turned, 0, alone.size()), alone);
    EXPECT_EQ(Slice(turned, alone.size(), trailer.size()), trailer);

    // A trailer that begins like a JPEG but is named by no index is kept as it is.
    const Bytes second = MakeJpeg({ "other", 16, 16 });
    Bytes two = picture;
    two.insert(two.end(), second.begin(), second.end());
    const Bytes turnedTwo = Turn(two, 2);
    EXPECT_EQ(Slice(turnedTwo, turnedTwo.size() - second.size(), second.size()), second);
}
