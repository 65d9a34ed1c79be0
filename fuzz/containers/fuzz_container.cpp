// libFuzzer target for one container of today's camera files, chosen when it
// is built (VOVIRO_FUZZ_NAME: a file name whose extension selects the
// reader): the input is a whole file, read by the metadata reader and
// searched by the raw-preview finder, whose previews must lie in the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/RawPreview.h"
#include "metadata/ExifRead.h"

#ifndef VOVIRO_FUZZ_NAME
#define VOVIRO_FUZZ_NAME "a.cr3"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    imaging::Bitmap thumbnail;
    metadata::PhotoshopLocator locator;
    metadata::TExifData exif;
    try {
        metadata::ReadExifDataFromMemory(VOVIRO_FUZZ_NAME, data, size, thumbnail, locator, exif);
    } catch (const metadata::ExifReadError&) {
        // Reads beyond the end of the file are reported this way; anything else is a fault.
    }
    (void)metadata::GetExifValueText(33434, exif);
    imaging::ByteSource source(data, size);
    for (const imaging::EmbeddedJpeg& preview : imaging::FindRawPreviews(source).previews)
        if (preview.offset > size || preview.length > size - preview.offset)
            std::abort();
    return 0;
}
