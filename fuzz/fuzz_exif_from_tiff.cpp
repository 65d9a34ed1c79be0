// Feeds arbitrary bytes, as a TIFF file, to the gathering of its Exif data
// into a block, and the block to the fitting a save does.
#include <vector>

#include "imaging/ExifForSave.h"
#include "imaging/ExifFromTiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto read = [&](uint64_t offset, size_t count, std::vector<uint8_t>& out) {
        if (offset > size || count > size - offset)
            return false;
        out.assign(data + offset, data + offset + count);
        return true;
    };
    const std::vector<uint8_t> block = imaging::ExifBlockFromTiff(read);
    if (!block.empty())
        imaging::ExifForSavedPicture(block, 640, 480, 72);
    return 0;
}
