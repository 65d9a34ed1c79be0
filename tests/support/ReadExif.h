#pragma once
// A file's Exif data through the metadata reader, for tests that check what a
// writer kept. Header-only: only the test programs that link the metadata
// library include it.

#include <string>

#include "imaging/Bitmap.h"
#include "metadata/ExifRead.h"

namespace exiftest {

inline metadata::TExifData ReadExifOf(const std::string& path)
{
    metadata::TExifData exif;
    imaging::Bitmap thumbnail;
    metadata::PhotoshopLocator locator;
    metadata::ReadExifData(path, thumbnail, locator, exif);
    return exif;
}

} // namespace exiftest
