#pragma once
// Lossless quarter and half turns of JPEG files through TurboJPEG: the DCT
// blocks are rearranged, never decoded to pixels. Partial blocks at the edges
// that cannot be turned are trimmed off, and every marker segment is carried
// over; afterwards the metadata are brought in line with the turned picture.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace jpegtools {

// A turn by `code` quarter turns clockwise (0..3), after a left-right mirror
// when `mirrored` is set: together the eight ways a picture can stand.
struct Turn {
    int code = 0;
    bool mirrored = false;
    bool SwapsSides() const { return code % 2 == 1; }
};

struct TurnedJpeg {
    std::vector<uint8_t> bytes;
    int width = 0, height = 0; // of the turned picture
    int sourceWidth = 0, sourceHeight = 0;
};

// Frees a buffer the transform library allocated.
struct TransformBufferFree {
    void operator()(unsigned char* buffer) const;
};

// A turned photo in three parts, written one after the other: its segments up
// to the image data (where the metadata are aligned), the image data as the
// transform left them (not copied), and what followed the picture's end.
struct TurnedPhoto {
    std::vector<uint8_t> head;
    std::unique_ptr<unsigned char[], TransformBufferFree> buffer; // holds the image data
    const uint8_t* body = nullptr;
    size_t bodySize = 0;
    std::vector<uint8_t> trailer;
    size_t Size() const { return head.size() + bodySize + trailer.size(); }
};

// Turns a JPEG stream with all markers copied (copyMarkers false: none).
// False with the reason in error.
bool TurnJpegStream(
    const uint8_t* data, size_t size, const Turn& turn, bool copyMarkers, TurnedJpeg& out, std::string& error);

// True when the photo's Exif Orientation (in its first Exif segment) is one
// of the mirrored ones: 2, 4, 5 or 7.
bool HasMirroredOrientation(const uint8_t* data, size_t size);

// The whole turn of a photo by code 1, 2 or 3 (90°, 180°, 270° clockwise).
// A photo whose Orientation mirrors it is mirrored as well, so that it keeps
// looking as its Orientation showed it. Then its Exif (every Exif segment) and
// XMP Orientation become 1, the embedded thumbnails are turned the same way,
// the pixel dimensions follow the new picture, and whatever stood after the
// picture's end (further pictures of a multi-picture file, maker data) is
// kept, the multi-picture index pointing at the pictures where they now are.
bool TurnPhoto(const uint8_t* data, size_t size, int code, std::vector<uint8_t>& out, std::string& error);
// The same turn, in parts (the image data are not copied).
bool TurnPhoto(const uint8_t* data, size_t size, int code, TurnedPhoto& out, std::string& error);

// The transform as a library call: rotation code 1..3, option (1: markers
// copied), source and destination paths. 0 when the destination holds the
// turned JPEG; any other value means failure and the destination is unchanged.
int jpegtran(int code, int option, const char* source, const char* destination);

} // namespace jpegtools
