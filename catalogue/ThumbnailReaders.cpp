// The maker's readers bound to the metadata reader and the picture loader,
// kept apart so that a program that brings its own readers does not link them.
#include "catalogue/ThumbnailMaker.h"
#include "metadata/ExifRead.h"

namespace catalogue {

namespace {

bool LoadReducedPicture(const std::string& fileName, int box, TBoxedPicture& out, const platform::Progress& progress)
{
    imaging::DecodeInfo info;
    imaging::PictureFormat format = imaging::PictureFormat::Unknown;
    if (!metadata::LoadThumbnailPicture(fileName, box, box, out.picture, info, format, progress))
        return false;
    out.fullWidth = info.fullWidth > 0 ? info.fullWidth : out.picture.Width();
    out.fullHeight = info.fullHeight > 0 ? info.fullHeight : out.picture.Height();
    out.sizeForRecord = format == imaging::PictureFormat::Bmp || format == imaging::PictureFormat::Png
        || format == imaging::PictureFormat::Pcx;
    return true;
}

} // namespace

TThumbnailReaders TThumbnailReaders::Default()
{
    TThumbnailReaders readers;
    readers.ReadExifData
        = [](const std::string& fileName, imaging::Bitmap& thumbnail, metadata::PhotoshopLocator& locator,
              metadata::TExifData& exif) { metadata::ReadExifData(fileName, thumbnail, locator, exif); };
    readers.LoadThumbnailFromImage = [](const std::string& fileName, imaging::Bitmap& thumbnail, int32_t& width,
                                         int32_t& height, const platform::Progress& progress) {
        return metadata::LoadThumbnailFromImage(fileName, thumbnail, width, height, progress);
    };
    readers.LoadPictureInBox = LoadReducedPicture;
    return readers;
}

} // namespace catalogue
