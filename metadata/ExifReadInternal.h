#pragma once
// Internals of the metadata reader shared by its source files and the benchmark.

#include <algorithm>
#include <initializer_list>
#include <string>

#include "metadata/ExifRead.h"
#include "metadata/FileReader.h"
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

// ReadExifData over an open reader; `fileName` gives the extension and the
// companion-file lookup.
void ReadExifDataFrom(FileReader& file, const std::string& fileName, imaging::Bitmap& thumbnail,
    PhotoshopLocator& locator, TExifData& exif, const ReadOptions& options = {});

} // namespace metadata
