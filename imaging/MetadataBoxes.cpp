// The metadata bundle of the box containers: HEIF and AVIF (through libheif,
// reading over the bounded source) and JPEG XL (its boxes, Brotli-compressed
// ones included, and the colour of its codestream through libjxl).
#include <jxl/decode.h>
#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "imaging/Decompress.h"
#include "imaging/IsoBoxes.h"
#include "imaging/MetadataReaders.h"
#include "imaging/NclxProfile.h"

namespace imaging::bundle {

namespace {

constexpr int kMaxBoxes = 4096;
constexpr int kMaxItems = 64;
// The codestream's headers, which hold its colour, are read this much at a time.
constexpr size_t kHeaderStep = 64 * 1024;
// A colour not known within this much of the file is not looked for further.
constexpr uint64_t kMaxHeaderBytes = uint64_t(64) << 20;

struct HeifSource {
    const ByteSource& source;
    int64_t position = 0;
};

int64_t HeifPosition(void* user)
{
    return static_cast<HeifSource*>(user)->position;
}

int HeifRead(void* data, size_t size, void* user)
{
    auto* s = static_cast<HeifSource*>(user);
    if (s->position < 0 || !s->source.ReadAt(uint64_t(s->position), data, size))
        return 1;
    s->position += int64_t(size);
    return 0;
}

int HeifSeek(int64_t position, void* user)
{
    auto* s = static_cast<HeifSource*>(user);
    if (position < 0 || uint64_t(position) > s->source.Size())
        return 1;
    s->position = position;
    return 0;
}

heif_reader_grow_status HeifWait(int64_t size, void* user)
{
    const auto* s = static_cast<HeifSource*>(user);
    return size >= 0 && uint64_t(size) <= s->source.Size() ? heif_reader_grow_status_size_reached
                                                           : heif_reader_grow_status_size_beyond_eof;
}

struct Heif {
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    ~Heif()
    {
        if (handle)
            heif_image_handle_release(handle);
        if (context)
            heif_context_free(context);
    }
};

// The bytes of a metadata item, when its size is within the bound.
bool HeifItem(heif_image_handle* handle, heif_item_id id, std::vector<uint8_t>& out)
{
    const size_t size = heif_image_handle_get_metadata_size(handle, id);
    out.clear();
    if (size == 0 || size > kMaxPieceBytes)
        return false;
    out.resize(size);
    if (heif_image_handle_get_metadata(handle, id, out.data()).code != heif_error_Ok) {
        out.clear();
        return false;
    }
    return true;
}

// The primary picture's colour: its ICC profile, else one made for its nclx numbers.
void TakeHeifColour(heif_image_handle* handle, PictureMetadata& out)
{
    const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size > 0 && size <= kMaxPieceBytes) {
        out.iccProfile.resize(size);
        if (heif_image_handle_get_raw_color_profile(handle, out.iccProfile.data()).code == heif_error_Ok)
            return;
        out.iccProfile.clear();
    }
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx)
        out.iccProfile = ProfileForNclx(int(nclx->color_primaries), int(nclx->transfer_characteristics));
    if (nclx)
        heif_nclx_color_profile_free(nclx);
}

} // namespace

void ReadHeif(const ByteSource& source, PictureMetadata& out)
{
    HeifSource state { source };
    const heif_reader reader { 1, HeifPosition, HeifRead, HeifSeek, HeifWait };
    Heif heif;
    if (!heif.context || heif_context_read_from_reader(heif.context, &reader, &state, nullptr).code != heif_error_Ok
        || heif_context_get_primary_image_handle(heif.context, &heif.handle).code != heif_error_Ok)
        return;
    TakeHeifColour(heif.handle, out);
    heif_item_id ids[kMaxItems];
    std::vector<uint8_t> item;
    // The Exif item: the offset of its TIFF header behind four bytes, then the block.
    const int exifItems = heif_image_handle_get_list_of_metadata_block_IDs(heif.handle, "Exif", ids, kMaxItems);
    for (int i = 0; i < exifItems && out.exif.empty(); ++i) {
        if (!HeifItem(heif.handle, ids[i], item) || item.size() < 12)
            continue;
        const uint64_t skip = BigEndian(item.data(), 4);
        if (skip <= item.size() - 12)
            out.exif.assign(item.begin() + 4 + ptrdiff_t(skip), item.end());
    }
    const int mimeItems = heif_image_handle_get_list_of_metadata_block_IDs(heif.handle, "mime", ids, kMaxItems);
    for (int i = 0; i < mimeItems && out.xmp.empty(); ++i) {
        const char* type = heif_image_handle_get_metadata_content_type(heif.handle, ids[i]);
        if (type && std::strcmp(type, "application/rdf+xml") == 0 && HeifItem(heif.handle, ids[i], item))
            out.xmp.assign(item.begin(), item.end());
    }
}

namespace {

// An Exif box's payload: the offset of the TIFF header behind four bytes, then the block.
void TakeJxlExif(const std::vector<uint8_t>& payload, PictureMetadata& out)
{
    if (!out.exif.empty() || payload.size() < 12)
        return;
    const uint64_t skip = BigEndian(payload.data(), 4);
    if (skip <= payload.size() - 12)
        out.exif.assign(payload.begin() + 4 + ptrdiff_t(skip), payload.end());
}

struct JxlDecoderFree {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

// The profile of the pixels libjxl gives (its "data" colour), none for sRGB.
// The file is fed to the decoder a stretch at a time until its colour is known.
void TakeJxlColour(const ByteSource& source, PictureMetadata& out)
{
    const std::unique_ptr<JxlDecoder, JxlDecoderFree> decoder(JxlDecoderCreate(nullptr));
    if (!decoder || JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_COLOR_ENCODING) != JXL_DEC_SUCCESS)
        return;
    std::vector<uint8_t> input;
    uint64_t fed = 0;
    for (;;) {
        // The bytes not taken yet come again, then the next stretch.
        if (fed >= source.Size() || fed >= kMaxHeaderBytes)
            return;
        const size_t left = fed == 0 ? 0 : JxlDecoderReleaseInput(decoder.get());
        input.erase(input.begin(), input.end() - ptrdiff_t(std::min(left, input.size())));
        const size_t step = size_t(std::min<uint64_t>(kHeaderStep, source.Size() - fed));
        const size_t before = input.size();
        input.resize(before + step);
        if (!source.ReadAt(fed, input.data() + before, step))
            return;
        fed += step;
        if (JxlDecoderSetInput(decoder.get(), input.data(), input.size()) != JXL_DEC_SUCCESS)
            return;
        if (fed == source.Size())
            JxlDecoderCloseInput(decoder.get());
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
        if (status == JXL_DEC_COLOR_ENCODING)
            break;
        if (status != JXL_DEC_NEED_MORE_INPUT)
            return;
    }
    JxlColorEncoding encoding {};
    if (JxlDecoderGetColorAsEncodedProfile(decoder.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding)
            == JXL_DEC_SUCCESS
        && encoding.color_space == JXL_COLOR_SPACE_RGB && encoding.white_point == JXL_WHITE_POINT_D65
        && encoding.primaries == JXL_PRIMARIES_SRGB && encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB)
        return; // plain sRGB needs no profile
    size_t size = 0;
    if (JxlDecoderGetICCProfileSize(decoder.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) != JXL_DEC_SUCCESS
        || size == 0 || size > kMaxPieceBytes)
        return;
    out.iccProfile.resize(size);
    if (JxlDecoderGetColorAsICCProfile(
            decoder.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA, out.iccProfile.data(), size)
        != JXL_DEC_SUCCESS)
        out.iccProfile.clear();
}

} // namespace

void ReadJxl(const ByteSource& source, PictureMetadata& out)
{
    TakeJxlColour(source, out);
    uint8_t first[2];
    if (!source.ReadAt(0, first, 2) || (first[0] == 0xFF && first[1] == 0x0A))
        return; // a bare codestream has no boxes
    IsoBox box;
    std::vector<uint8_t> payload, inner;
    uint64_t pos = 0;
    for (int n = 0; n < kMaxBoxes && ReadIsoBox(source, pos, source.Size(), box); ++n, pos = box.end) {
        const bool exif = box.Is("Exif"), xml = box.Is("xml "), brob = box.Is("brob");
        if (!(exif || xml || brob) || !Piece(source, box.payload, box.end - box.payload, payload))
            continue;
        // A Brotli-compressed box: the type of the box it stands for, then the stream.
        if (brob) {
            if (payload.size() < 4)
                continue;
            const bool innerExif = std::memcmp(payload.data(), "Exif", 4) == 0;
            const bool innerXml = std::memcmp(payload.data(), "xml ", 4) == 0;
            if ((!innerExif || !out.exif.empty()) && (!innerXml || !out.xmp.empty()))
                continue;
            if (!BrotliBounded(payload.data() + 4, payload.size() - 4, kMaxPieceBytes, inner))
                continue;
            if (innerExif)
                TakeJxlExif(inner, out);
            else
                out.xmp.assign(inner.begin(), inner.end());
        } else if (exif) {
            TakeJxlExif(payload, out);
        } else if (out.xmp.empty()) {
            out.xmp.assign(payload.begin(), payload.end());
        }
    }
}

} // namespace imaging::bundle
