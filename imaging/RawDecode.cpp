// A camera raw shown through the JPEG preview it embeds.
#include <memory>

#include "imaging/BitmapTransform.h"
#include "imaging/FileBuffer.h"
#include "imaging/ModernFormats.h"
#include "imaging/RawPreview.h"

namespace imaging {

void ApplyOrientation(Bitmap& bitmap, int orientation)
{
    // Quarter turns clockwise and whether the picture is mirrored first, for Orientation 1..8.
    static constexpr int kTurns[9] = { 0, 0, 0, 2, 0, 3, 1, 1, 3 };
    static constexpr bool kMirrored[9] = { false, false, true, false, false, true, false, true, false };
    if (orientation < 1 || orientation > 8)
        return;
    OrientBitmap(bitmap, kTurns[orientation], orientation == 4, kMirrored[orientation]);
}

std::string PreviewSizeText(const DecodeInfo& info)
{
    if (info.previewWidth <= 0 || info.previewHeight <= 0)
        return std::string();
    const auto size = [](int w, int h) { return std::to_string(w) + "×" + std::to_string(h); };
    return "プレビュー " + size(info.previewWidth, info.previewHeight) + " / "
        + size(info.sensorWidth, info.sensorHeight);
}

void FinishDecode(Bitmap& picture, const DecodeOptions& options)
{
    if (options.reduceWidth > 0 && options.reduceHeight > 0
        && (picture.Width() > options.reduceWidth || picture.Height() > options.reduceHeight)) {
        const Rect fit = FitRect(picture.Width(), picture.Height(), options.reduceWidth, options.reduceHeight);
        Bitmap reduced(fit.Width(), fit.Height());
        StretchDraw(picture, reduced, fit);
        picture = std::move(reduced);
    }
    if (options.progress)
        options.progress(100, 100);
}

bool LoadRawPreviewFile(const std::string& path, Bitmap& out, const DecodeOptions& options)
{
    return GuardedLoad(out, [&] {
        ByteSource source(path);
        if (!source.Opened())
            return false;
        const RawPreviews found = FindRawPreviews(source);
        const bool reduced = options.reduceWidth > 0 && options.reduceHeight > 0;
        const EmbeddedJpeg* preview
            = reduced ? SmallestCovering(found, options.reduceWidth, options.reduceHeight) : LargestPreview(found);
        if (!preview)
            return false;
        // Into memory that is not cleared first: a full-size preview is tens of megabytes.
        const size_t length = static_cast<size_t>(preview->length);
        const auto jpeg = std::make_unique_for_overwrite<uint8_t[]>(length);
        if (!source.ReadAt(preview->offset, jpeg.get(), length))
            return false;
        // The box is that of the picture as shown: a picture turned on its side fills it turned.
        DecodeOptions decode = options;
        if (found.orientation >= 5) {
            std::swap(decode.reduceWidth, decode.reduceHeight);
            std::swap(decode.targetWidth, decode.targetHeight);
        }
        if (!LoadJpegMemory(jpeg.get(), length, out, decode) || out.Empty())
            return false;
        ApplyOrientation(out, found.orientation);
        if (options.info) {
            const bool sideways = found.orientation >= 5;
            options.info->fullWidth = sideways ? preview->height : preview->width;
            options.info->fullHeight = sideways ? preview->width : preview->height;
            options.info->previewWidth = options.info->fullWidth;
            options.info->previewHeight = options.info->fullHeight;
            options.info->sensorWidth = sideways ? found.sensorHeight : found.sensorWidth;
            options.info->sensorHeight = sideways ? found.sensorWidth : found.sensorHeight;
        }
        return true;
    });
}

} // namespace imaging
