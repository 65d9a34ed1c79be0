#pragma once
// Internals of the metadata reader shared by its source files and the benchmark.

#include <algorithm>
#include <initializer_list>
#include <string>

#include "metadata/ExifRead.h"
#include "metadata/FileReader.h"
#include "metadata/TiffDirectory.h"
#include "platform/PathName.h"

namespace metadata {

// True when `ext` is one of the listed extensions.
inline bool ExtensionIsOneOf(const std::string& ext, std::initializer_list<const char*> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* e) { return ext == e; });
}

// Runs one directory's reading: a read error inside it (ExifReadError) marks
// that directory damaged and leaves the rest of the file to its readers, so a
// fault costs no more than the directory it is in. The items read before it
// stay. True when the step ran to its end. Every container walk reads each of
// its directories this way.
template <class Step> bool ReadConfined(int32_t& damaged, Step&& step)
{
    try {
        step();
        return true;
    } catch (const ExifReadError&) {
        damaged = 1;
        return false;
    }
}

// The JPEG path of LoadThumbnailFromImage: reduced-scale decode fitted into 160 × 120.
bool LoadJpegThumbnail(const std::string& fileName, imaging::Bitmap& thumbnail, const platform::Progress& progress);

struct ReadOptions {
    // False: embedded thumbnails are located but not decoded (HasThumbnail stays 0).
    bool drawThumbnails = true;
};

struct WalkState {
    uint64_t tiffBase = 0;
    bool exifFound = false;
};

// Walks the segments of the JPEG stream at `start` (its SOI marker). Walk B
// (`findExif`) also looks for the Exif APP1 segment and stops after 100
// segments; both note the frame size, ICC profile, comment and Photoshop
// resources, and end at a start-of-frame marker.
void WalkMarkers(
    FileReader& file, bool findExif, TExifData& exif, PhotoshopLocator& locator, WalkState& state, uint64_t start = 0);

// The two bytes behind a TIFF header's byte-order mark: 42, or a raw's own.
enum class TiffMark { Standard, Olympus, Panasonic };

// The TIFF structure at c.tiffBase: byte order, IFD0 and everything behind it
// (see ReadExifData). False, with Failed set, when no byte-order mark stands there.
bool ReadTiffAt(TiffContext& c, const std::string& ext, TiffMark mark, imaging::Bitmap& thumbnail,
    PhotoshopLocator& locator, TExifData& exif, bool drawThumbnails);
// A JPEG stream at `start` found by its Exif segment (walk B); false, with
// Failed set, when it has none.
bool ReadJpegExif(TiffContext& c, uint64_t start, const std::string& ext, imaging::Bitmap& thumbnail,
    PhotoshopLocator& locator, TExifData& exif, bool drawThumbnails);

// A PNG file by its signature, and its Exif data from its eXIf chunk
// (PngContainer.cpp); the picture's size comes from its header either way.
bool IsPngFile(FileReader& file);
void ReadPngExif(TiffContext& c, const std::string& ext, imaging::Bitmap& thumbnail, PhotoshopLocator& locator,
    TExifData& exif, bool drawThumbnails);

// The camera raws, HEIF, AVIF, WebP and JPEG XL by extension: their files are
// read by their content (ModernContainers.cpp).
bool IsModernExtension(const std::string& ext);

// ReadExifData over an open reader; `fileName` gives the extension and the
// companion-file lookup.
void ReadExifDataFrom(FileReader& file, const std::string& fileName, imaging::Bitmap& thumbnail,
    PhotoshopLocator& locator, TExifData& exif, const ReadOptions& options = {});

// A file of a modern extension, recognised by its first bytes: a JPEG or TIFF
// as such, the raws' own containers (RAF, CR3, ORF, RW2), HEIF and AVIF
// (their Exif item), WebP (its EXIF and ICCP chunks) and JPEG XL (its Exif box).
void ReadModernFile(TiffContext& c, const std::string& fileName, imaging::Bitmap& thumbnail, PhotoshopLocator& locator,
    TExifData& exif, const ReadOptions& options);

} // namespace metadata
