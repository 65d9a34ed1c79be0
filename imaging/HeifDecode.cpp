// HEIF and AVIF pictures through libheif (which applies the file's own turn and mirror).
#include <libheif/heif.h>

#include <memory>
#include <sys/stat.h>

#include "imaging/DecodeLimits.h"
#include "imaging/FileBuffer.h"
#include "imaging/ModernFormats.h"

namespace imaging {

namespace {

// Owns the three libheif objects of one decode. The destructor releases whichever are set, image
// first and context last, so every early return of the load frees them.
struct HeifParts {
    heif_context* context = nullptr;
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    ~HeifParts()
    {
        if (image)
            heif_image_release(image);
        if (handle)
            heif_image_handle_release(handle);
        if (context)
            heif_context_free(context);
    }
};

// Replaces the primary picture's handle with its smallest thumbnail that
// fills the fit of the picture into the box, when it has one.
void UseFittingThumbnail(HeifParts& heif, int boxWidth, int boxHeight)
{
    // Up to eight thumbnail ids are requested.
    heif_item_id ids[8];
    const int count = heif_image_handle_get_list_of_thumbnail_IDs(heif.handle, ids, 8);
    heif_image_handle* best = nullptr;
    for (int i = 0; i < count; ++i) {
        heif_image_handle* thumbnail = nullptr;
        if (heif_image_handle_get_thumbnail(heif.handle, ids[i], &thumbnail).code != heif_error_Ok)
            continue;
        const int w = heif_image_handle_get_width(thumbnail), h = heif_image_handle_get_height(thumbnail);
        const Rect fit = FitRect(w, h, boxWidth, boxHeight);
        // A thumbnail qualifies when both its sides reach its own fit into the box. In a 200 × 200
        // box, a 320 × 240 thumbnail (fit 200 × 150) qualifies; a 160 × 120 one (fit enlarged to
        // 200 × 150) does not.
        const bool fills = w >= fit.Width() && h >= fit.Height();
        // Among qualifying thumbnails, the one with the fewest pixels is kept and the previous
        // best is released. Every handle that is not kept is released at once.
        if (fills
            && (!best
                || int64_t(w) * h < int64_t(heif_image_handle_get_width(best)) * heif_image_handle_get_height(best))) {
            if (best)
                heif_image_handle_release(best);
            best = thumbnail;
        } else {
            heif_image_handle_release(thumbnail);
        }
    }
    // The primary handle is released and replaced, so HeifParts later releases the thumbnail's
    // handle instead.
    if (best) {
        heif_image_handle_release(heif.handle);
        heif.handle = best;
    }
}

uint64_t FileSizeOf(const std::string& path)
{
    struct stat st;
    // A file whose size cannot be read counts as 0 bytes, which leaves only BitmapFitsFile's free
    // allowance.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

} // namespace

bool LoadHeifFile(const std::string& path, Bitmap& out, const DecodeOptions& options)
{
    return GuardedLoad(out, [&] {
        HeifParts heif;
        heif.context = heif_context_alloc();
        if (!heif.context || heif_context_read_from_file(heif.context, path.c_str(), nullptr).code != heif_error_Ok
            || heif_context_get_primary_image_handle(heif.context, &heif.handle).code != heif_error_Ok)
            return false;
        const int width = heif_image_handle_get_width(heif.handle);
        const int height = heif_image_handle_get_height(heif.handle);
        // The declared size is reported before any check, so a refused picture still tells its
        // size.
        if (options.info) {
            options.info->fullWidth = width;
            options.info->fullHeight = height;
        }
        if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxPixels
            || !BitmapFitsFile(uint64_t(width), uint64_t(height), FileSizeOf(path))) {
            // A non-positive width or height fails without being marked too large.
            if (options.info)
                options.info->tooLarge = width > 0 && height > 0;
            return false;
        }
        // A thumbnail's box is filled from the file's own thumbnail image when it is large enough.
        if (options.reduceWidth > 0 && options.reduceHeight > 0)
            UseFittingThumbnail(heif, options.reduceWidth, options.reduceHeight);
        // With alpha the decode asks for RGBA, otherwise RGB, and the row copy below steps 4 or 3
        // bytes to match.
        const bool alpha = heif_image_handle_has_alpha_channel(heif.handle) != 0;
        if (heif_decode_image(heif.handle, &heif.image, heif_colorspace_RGB,
                alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
                .code
            != heif_error_Ok)
            return false;
        int stride = 0;
        const uint8_t* plane = heif_image_get_plane_readonly(heif.image, heif_channel_interleaved, &stride);
        // The decoded size is read again because a thumbnail may have replaced the primary
        // picture.
        const int w = heif_image_get_width(heif.image, heif_channel_interleaved);
        const int h = heif_image_get_height(heif.image, heif_channel_interleaved);
        if (!plane || w <= 0 || h <= 0)
            return false;
        out.Resize(w, h, 24);
        for (int y = 0; y < h; ++y) {
            // Rows advance by the plane's stride, which may exceed w times the pixel size.
            const uint8_t* src = plane + static_cast<size_t>(y) * static_cast<size_t>(stride);
            uint8_t* dst = out.Row(y);
            if (alpha)
                for (int x = 0; x < w; ++x, src += 4, dst += 3)
                    PutOverWhite(dst, src[0], src[1], src[2], src[3]);
            else
                for (int x = 0; x < w; ++x, src += 3, dst += 3) {
                    // libheif gives red, green, blue; the bitmap takes blue, green, red.
                    dst[0] = src[2];
                    dst[1] = src[1];
                    dst[2] = src[0];
                }
        }
        FinishDecode(out, options);
        return true;
    });
}

} // namespace imaging
