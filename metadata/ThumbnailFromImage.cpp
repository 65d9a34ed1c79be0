#include "imaging/LoadPicture.h"
#include "metadata/ExifReadInternal.h"
#include "metadata/Thumbnails.h"

namespace metadata {

namespace {

constexpr int kBoxWidth = 160;
constexpr int kBoxHeight = 120;

} // namespace

bool LoadJpegThumbnail(const std::string& fileName, imaging::Bitmap& thumbnail, const platform::Progress& progress)
{
    imaging::DecodeOptions options;
    options.targetWidth = kBoxWidth;
    options.targetHeight = kBoxHeight;
    options.progress = progress;
    imaging::Bitmap picture;
    if (!imaging::LoadJpegFile(fileName, picture, options) || picture.Width() <= 0 || picture.Empty())
        return false;
    DrawFittedThumbnail(picture, thumbnail, kBoxWidth, kBoxHeight);
    return true;
}

imaging::Rect FitRect(int width, int height, int boxWidth, int boxHeight)
{
    return imaging::FitRect(width, height, boxWidth, boxHeight);
}

bool LoadThumbnailPicture(const std::string& fileName, int boxWidth, int boxHeight, imaging::Bitmap& picture,
    imaging::DecodeInfo& info, imaging::PictureFormat& format, const platform::Progress& progress)
{
    // The kind goes by the name here (a ".nsk" is read as the TIFF it holds); for
    // the camera raws, HEIF, WebP and JPEG XL the first bytes decide.
    format = imaging::PictureFormat::Unknown;
    info = {};
    imaging::PictureLoadOptions options;
    options.byExtension = true;
    options.boxWidth = boxWidth;
    options.boxHeight = boxHeight;
    // A huge picture is reduced into the box while it is decoded.
    options.reduce = true;
    options.progress = progress;
    options.info = &info;
    options.format = &format;
    return imaging::LoadPicture(fileName, picture, options);
}

bool LoadThumbnailFromImage(const std::string& fileName, imaging::Bitmap& thumbnail, int32_t& width, int32_t& height,
    const platform::Progress& progress)
{
    imaging::PictureFormat format = imaging::PictureFormat::Unknown;
    imaging::DecodeInfo info;
    imaging::Bitmap picture;
    if (!LoadThumbnailPicture(fileName, kBoxWidth, kBoxHeight, picture, info, format, progress))
        return false;
    if (format == imaging::PictureFormat::Raw && info.sensorWidth > 0 && info.sensorHeight > 0) {
        // A raw's picture is its sensor's, whatever preview made the thumbnail.
        width = info.sensorWidth;
        height = info.sensorHeight;
    } else if (format == imaging::PictureFormat::Bmp || format == imaging::PictureFormat::Png
        || format == imaging::PictureFormat::Pcx || format == imaging::PictureFormat::Heif
        || format == imaging::PictureFormat::Avif || format == imaging::PictureFormat::WebP
        || format == imaging::PictureFormat::Jxl) {
        width = info.fullWidth > 0 ? info.fullWidth : picture.Width();
        height = info.fullHeight > 0 ? info.fullHeight : picture.Height();
    }
    DrawFittedThumbnail(picture, thumbnail, kBoxWidth, kBoxHeight);
    return true;
}

} // namespace metadata
