// Feeds arbitrary bytes to the metadata bundle's reader, the first byte
// picking a name (a raw's extension makes a TIFF structure a raw), and the
// Exif block it finds to the fitting a save does.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/ExifForSave.h"
#include "imaging/PictureMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const names[] = { "a.jpg", "a.cr2", "a.raf", "a.heic" };
    imaging::PictureMetadata bundle;
    imaging::ReadPictureMetadataFromMemory(data + 1, size - 1, names[data[0] % 4], bundle);
    if (!bundle.exif.empty())
        imaging::ExifForSavedPicture(bundle.exif, 640, 480, 72);
    (void)bundle.CommentText();
    return 0;
}
