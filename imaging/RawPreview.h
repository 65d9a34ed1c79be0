#pragma once
// The JPEG previews that camera raw files carry beside their sensor data:
// found in the TIFF directories of the TIFF-based raws (CR2, NEF, NRW, ARW,
// SR2, SRF, DNG, PEF, SRW, and the Olympus and Panasonic variants with their
// own header marks), in the boxes of a Canon CR3, and behind the header of a
// Fujifilm RAF. Only baseline, extended and progressive JPEG streams count,
// so the lossless-JPEG sensor data of CR2 and DNG is never taken for a preview.

#include <cstdint>
#include <vector>

#include "imaging/ByteSource.h"

namespace imaging {

// The id of the uuid box inside a CR3's moov box that holds its metadata
// (CMT1: IFD0, CMT2: Exif, CMT3: the Canon maker note, CMT4: GPS, each a TIFF
// structure of its own) and its small thumbnail (THMB).
inline constexpr uint8_t kCanonMetadataUuid[16]
    = { 0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0, 0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48 };

struct EmbeddedJpeg {
    uint64_t offset = 0; // absolute, at the stream's SOI marker
    uint64_t length = 0;
    int width = 0;
    int height = 0;
};

struct RawPreviews {
    std::vector<EmbeddedJpeg> previews; // each stream once, in the order found
    // The sensor's picture size as the file declares it (the largest size of
    // any of its directories); the largest preview's when nothing says more.
    int sensorWidth = 0;
    int sensorHeight = 0;
    int orientation = 1; // the TIFF Orientation of the main directory, 1..8
};

// True when the first bytes are those of a raw container that is no plain
// TIFF (RAF, CR3, Olympus "IIRO"/"IIRS"/"MMOR", Panasonic "IIU\0").
bool IsRawSignature(const uint8_t* head, size_t size);

// Every embedded JPEG preview; never throws, and an empty list when the file
// is no raw container or holds none. Reads are bounded by the source.
RawPreviews FindRawPreviews(const ByteSource& source);

// The largest preview (most pixels); null when there is none.
const EmbeddedJpeg* LargestPreview(const RawPreviews& found);
// The smallest preview that fills the fit of its picture into the box without
// enlarging; the largest when none does; null when there is none.
const EmbeddedJpeg* SmallestCovering(const RawPreviews& found, int boxWidth, int boxHeight);

// The size of the JPEG stream at `offset` (at most `length` bytes) from its
// frame header: false unless it is a baseline, extended or progressive frame
// of one or three components.
bool EmbeddedJpegSize(const ByteSource& source, uint64_t offset, uint64_t length, int& width, int& height);

} // namespace imaging
