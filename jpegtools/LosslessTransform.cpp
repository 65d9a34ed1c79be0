#include "jpegtools/LosslessTransform.h"

#include <turbojpeg.h>

#include <memory>

#include "imaging/FileBuffer.h"
#include "jpegtools/ExifAfterTurn.h"
#include "jpegtools/JpegSegments.h"
#include "jpegtools/OtherMetadataAfterTurn.h"
#include "jpegtools/TrailerAfterTurn.h"
#include "platform/AtomicFile.h"

namespace jpegtools {

namespace {

struct TjCloser {
    void operator()(void* handle) const
    {
        if (handle)
            tjDestroy(handle);
    }
};

// True when the stream is progressive, so the turned file stays progressive.
bool IsProgressive(const uint8_t* data, size_t size)
{
    size_t pos = 2;
    while (pos + 4 <= size && data[pos] == 0xFF) {
        const uint8_t code = data[pos + 1];
        if (code == 0xFF) {
            ++pos;
            continue;
        }
        if (code == 0xC2 || code == 0xC6 || code == 0xCA || code == 0xCE)
            return true;
        if (code == 0xDA || (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC))
            return false;
        pos += 2 + (static_cast<size_t>(data[pos + 2]) << 8 | data[pos + 3]);
    }
    return false;
}

// The picture size from the frame header. Read here rather than through
// TurboJPEG, which refuses samplings it has no name for (4:1:1 turned to 1:4).
bool PictureSize(const uint8_t* data, size_t size, int& width, int& height)
{
    metadata::FileReader reader(data, size);
    const SegmentWalk walk = WalkSegments(reader);
    FrameHeader frame;
    if (!walk.Ok() || !ReadFrameHeader(reader, walk, frame))
        return false;
    width = frame.width;
    height = frame.height;
    return true;
}

int Operation(const Turn& turn)
{
    static const int plain[4] = { TJXOP_NONE, TJXOP_ROT90, TJXOP_ROT180, TJXOP_ROT270 };
    // Mirrored left-right first, then turned.
    static const int mirrored[4] = { TJXOP_HFLIP, TJXOP_TRANSVERSE, TJXOP_VFLIP, TJXOP_TRANSPOSE };
    return turn.mirrored ? mirrored[turn.code] : plain[turn.code];
}

bool TurnPicture(
    const uint8_t* data, size_t size, const Turn& turn, bool turnFurtherPictures, TurnedPhoto& out, std::string& error);

void Join(const TurnedPhoto& parts, std::vector<uint8_t>& out)
{
    out.clear();
    out.reserve(parts.Size());
    out.insert(out.end(), parts.head.begin(), parts.head.end());
    out.insert(out.end(), parts.body, parts.body + parts.bodySize);
    out.insert(out.end(), parts.trailer.begin(), parts.trailer.end());
}

// Turns one picture of a multi-picture file as the first was turned; its own
// trailer is kept but the pictures an index of its own may name stay as they are.
bool TurnFurtherPicture(const uint8_t* data, size_t size, const Turn& turn, std::vector<uint8_t>& out)
{
    std::string error;
    TurnedPhoto parts;
    if (!TurnPicture(data, size, turn, false, parts, error))
        return false;
    Join(parts, out);
    return true;
}

// The transform into a buffer of the library's own; false with the reason.
bool Transform(const uint8_t* data, size_t size, const Turn& turn, bool copyMarkers, TurnedPhoto& out,
    TurnedJpeg& sizes, std::string& error)
{
    if (turn.code < 0 || turn.code > 3 || (turn.code == 0 && !turn.mirrored)) {
        error = "no turn of code " + std::to_string(turn.code);
        return false;
    }
    std::unique_ptr<void, TjCloser> handle(tjInitTransform());
    if (!handle) {
        error = tjGetErrorStr2(nullptr);
        return false;
    }
    if (!PictureSize(data, size, sizes.sourceWidth, sizes.sourceHeight)) {
        error = "not a readable JPEG picture";
        return false;
    }
    tjtransform transform {};
    transform.op = Operation(turn);
    transform.options
        = TJXOPT_TRIM | (copyMarkers ? 0 : TJXOPT_COPYNONE) | (IsProgressive(data, size) ? TJXOPT_PROGRESSIVE : 0);
    unsigned char* dst = nullptr;
    unsigned long dstSize = 0;
    const int rc = tjTransform(
        handle.get(), data, static_cast<unsigned long>(size), 1, &dst, &dstSize, &transform, TJFLAG_STOPONWARNING);
    out.buffer.reset(dst);
    if (rc != 0 || !dst || dstSize == 0) {
        error = tjGetErrorStr2(handle.get());
        return false;
    }
    if (!PictureSize(dst, dstSize, sizes.width, sizes.height)) {
        error = "the turned picture cannot be read";
        return false;
    }
    out.body = dst;
    out.bodySize = dstSize;
    return true;
}

bool TurnPicture(
    const uint8_t* data, size_t size, const Turn& turn, bool turnFurtherPictures, TurnedPhoto& out, std::string& error)
{
    TurnedJpeg sizes;
    if (!Transform(data, size, turn, true, out, sizes, error))
        return false;
    // The segments up to the image data go into a buffer of their own, where the metadata are aligned.
    size_t headSize = 0;
    {
        metadata::FileReader reader(out.body, out.bodySize);
        const SegmentWalk walk = WalkSegments(reader);
        if (!walk.Ok() || !walk.reachedScan) {
            error = "the turned picture cannot be read";
            return false;
        }
        headSize = static_cast<size_t>(walk.segments.back().End());
    }
    out.head.assign(out.body, out.body + headSize);
    out.body += headSize;
    out.bodySize -= headSize;
    AlignExifWithTurn(out.head, turn, { sizes.sourceWidth, sizes.sourceHeight, sizes.width, sizes.height });
    AlignOtherMetadataWithTurn(out.head, turn);
    const size_t end = ImageEnd(data, size);
    if (end != 0 && end < size) {
        TrailerPictureTurn further;
        if (turnFurtherPictures)
            further = [&turn](const uint8_t* p, size_t n, std::vector<uint8_t>& o) {
                return TurnFurtherPicture(p, n, turn, o);
            };
        KeepTrailer(data, size, end, out.head, out.head.size() + out.bodySize, out.trailer, further);
    }
    return true;
}

} // namespace

void TransformBufferFree::operator()(unsigned char* buffer) const
{
    tjFree(buffer);
}

bool TurnJpegStream(
    const uint8_t* data, size_t size, const Turn& turn, bool copyMarkers, TurnedJpeg& out, std::string& error)
{
    TurnedPhoto turned;
    if (!Transform(data, size, turn, copyMarkers, turned, out, error))
        return false;
    out.bytes.assign(turned.body, turned.body + turned.bodySize);
    return true;
}

bool HasMirroredOrientation(const uint8_t* data, size_t size)
{
    const int orientation = ExifOrientation(data, size);
    return orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7;
}

bool TurnPhoto(const uint8_t* data, size_t size, int code, std::vector<uint8_t>& out, std::string& error)
{
    TurnedPhoto parts;
    if (!TurnPhoto(data, size, code, parts, error))
        return false;
    Join(parts, out);
    return true;
}

bool TurnPhoto(const uint8_t* data, size_t size, int code, TurnedPhoto& out, std::string& error)
{
    if (code < 1 || code > 3) {
        error = "no turn of code " + std::to_string(code);
        return false;
    }
    out = {};
    return TurnPicture(data, size, { code, HasMirroredOrientation(data, size) }, true, out, error);
}

int jpegtran(int code, int option, const char* source, const char* destination)
{
    if (!source || !destination)
        return 1;
    imaging::FileBuffer input;
    if (!imaging::ReadWholeFile(source, input))
        return 2;
    std::string error;
    std::vector<uint8_t> output;
    if (option == 1) {
        if (!TurnPhoto(input.data.get(), input.size, code, output, error))
            return 3;
    } else {
        TurnedJpeg turned;
        if (code < 1 || code > 3 || !TurnJpegStream(input.data.get(), input.size, { code }, false, turned, error))
            return 3;
        output = std::move(turned.bytes);
    }
    platform::AtomicFile file(destination);
    return file.Ok() && file.Write(output.data(), output.size()) && file.Commit() ? 0 : 4;
}

} // namespace jpegtools
