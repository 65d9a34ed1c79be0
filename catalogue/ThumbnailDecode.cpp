// The maker's two ways to a thumbnail when the file has no usable embedded
// one: the plain reduced decode, and the way through the desktop's shared
// thumbnail cache.
#include <utility>

#include "catalogue/ThumbnailMaker.h"
#include "imaging/BitmapTransform.h"
#include "metadata/Thumbnails.h"

namespace catalogue {

namespace {

// BMP, PNG and PCX records take the picture's size from the thumbnail's making.
bool SizeFromPicture(uint8_t kind)
{
    return kind == kKindBitmap || kind == kKindPng || kind == kKindPcx;
}

} // namespace

bool TThumbnailMaker::DecodeThumbnail(
    const std::string& fileName, imaging::Bitmap& thumbnail, int32_t& width, int32_t& height)
{
    if (!options_.readers.LoadThumbnailFromImage)
        return false;
    const platform::Progress abortHook = [this](int, int) { return !stop_.load(); };
    bool ok = false;
    try {
        ok = options_.readers.LoadThumbnailFromImage(fileName, thumbnail, width, height, abortHook);
    } catch (...) {
        ok = false;
    }
    return ok && !stop_;
}

bool TThumbnailMaker::MakeShared(const std::string& fileName, uint8_t kind, int turns, imaging::Bitmap& thumbnail,
    int32_t& width, int32_t& height, TThumbnailSource& source)
{
    const TSharedThumbnails& shared = *options_.shared;
    // None for a file that cannot be read or lies in the cache itself: then the cache is left alone.
    const std::optional<TCachedOriginal> original = shared.Describe(fileName);
    if (original) {
        TFoundThumbnail found;
        if (shared.Find(*original, kDecodedThumbnailWidth, kDecodedThumbnailHeight, found)
            && (!SizeFromPicture(kind) || (found.imageWidth > 0 && found.imageHeight > 0))) {
            // The cache holds pictures the way up; the cell shows them as stored in the file.
            imaging::RotateClockwise(found.picture, -turns);
            metadata::DrawFittedThumbnail(found.picture, thumbnail, kDecodedThumbnailWidth, kDecodedThumbnailHeight);
            if (SizeFromPicture(kind)) {
                width = found.imageWidth;
                height = found.imageHeight;
            }
            source = TThumbnailSource::Cached;
            return true;
        }
        if (shared.HasFailure(*original))
            return false;
    }

    TBoxedPicture decoded;
    const platform::Progress abortHook = [this](int, int) { return !stop_.load(); };
    bool ok = false;
    try {
        ok = options_.readers.LoadPictureInBox(fileName, kLargeThumbnailSize, decoded, abortHook);
    } catch (...) {
        ok = false;
    }
    if (stop_)
        return false;
    if (!ok || decoded.picture.Empty()) {
        if (original)
            shared.StoreFailure(*original);
        return false;
    }
    if (decoded.sizeForRecord) {
        width = decoded.fullWidth;
        height = decoded.fullHeight;
    }
    const bool large = decoded.fullWidth > kLargeThumbnailSize || decoded.fullHeight > kLargeThumbnailSize;
    imaging::Bitmap& picture = decoded.picture;
    if (picture.Width() > kLargeThumbnailSize || picture.Height() > kLargeThumbnailSize) {
        // Decoders that cannot reduce while decoding give the whole picture.
        imaging::Bitmap reduced;
        metadata::DrawFittedThumbnail(picture, reduced, kLargeThumbnailSize, kLargeThumbnailSize);
        picture = std::move(reduced);
    }
    // The cell is made from what the cache keeps, so a later visit shows the same thumbnail.
    metadata::DrawFittedThumbnail(picture, thumbnail, kDecodedThumbnailWidth, kDecodedThumbnailHeight);
    // Pictures no larger than a cached thumbnail are quicker to decode than to look up.
    if (original && large) {
        imaging::RotateClockwise(picture, turns);
        shared.Store(*original, picture, decoded.fullWidth, decoded.fullHeight);
    }
    source = TThumbnailSource::Decoded;
    return true;
}

} // namespace catalogue
