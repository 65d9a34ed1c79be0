/*
 * Recognises a picture file's format from its first bytes, or from its extension, and hands the
 * file to the decoder for that format. SniffPictureFormat tests fixed signatures in a set order.
 * SniffWithName then turns a TIFF structure into Raw when the name carries a camera-raw extension.
 * LoadPicture reads the file's head once through ReadHead, settles the format, and calls Decode,
 * which maps the format and the caller's options onto one decoder. A failure, whether a decoder
 * returns it or throws it as a std::exception, leaves an empty bitmap and a short text for the
 * user.
 */
#include "imaging/LoadPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "imaging/ModernFormats.h"
#include "imaging/RawPreview.h"
#include "imaging/TurboDecode.h"
#include "platform/PathName.h"

namespace imaging {

namespace {

// True when the four bytes at `brand` equal any of `names`; the caller must have four readable
// bytes there.
bool BrandIs(const uint8_t* brand, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (std::memcmp(brand, name, 4) == 0)
            return true;
    return false;
}

// HEIF or AVIF by the brands of the ftyp box at the start: the major brand,
// else the compatible ones (a "mif1" file holding AV1 lists "avif" among them).
PictureFormat HeifFormatOfBrands(const uint8_t* head, size_t size)
{
    // Sixteen bytes cover the box size, the "ftyp" type, the major brand and the minor version; a
    // shorter head, or another first box, is not HEIF.
    if (size < 16 || std::memcmp(head + 4, "ftyp", 4) != 0)
        return PictureFormat::Unknown;
    const size_t boxSize = (size_t(head[0]) << 24) | (size_t(head[1]) << 16) | (size_t(head[2]) << 8) | head[3];
    // Brands are read only inside the box and only inside the bytes read: a box size of 28 gives
    // end 28, so compatible brands are read at 16, 20 and 24.
    const size_t end = std::min(size, boxSize);
    const auto heif = { "heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs" };
    const auto avif = { "avif", "avis" };
    if (BrandIs(head + 8, avif))
        return PictureFormat::Avif;
    if (BrandIs(head + 8, heif))
        return PictureFormat::Heif;
    // "mif1" and "msf1" only say the file is built as HEIF, so they count as Heif only when no AV1
    // brand turns up in the list.
    bool structural = BrandIs(head + 8, { "mif1", "msf1" }), heifBrand = false;
    // An "avif" or "avis" anywhere in the compatible list wins at once, even over HEVC brands seen
    // before it.
    for (size_t at = 16; at + 4 <= end; at += 4) {
        if (BrandIs(head + at, avif))
            return PictureFormat::Avif;
        heifBrand = heifBrand || BrandIs(head + at, heif);
        structural = structural || BrandIs(head + at, { "mif1", "msf1" });
    }
    return heifBrand || structural ? PictureFormat::Heif : PictureFormat::Unknown;
}

// The kinds whose first bytes overrule the extension in LoadPicture.
bool IsNewFormat(PictureFormat format)
{
    return format == PictureFormat::Raw || format == PictureFormat::Heif || format == PictureFormat::Avif
        || format == PictureFormat::WebP || format == PictureFormat::Jxl;
}

// The first bytes of a file; 0 when it cannot be opened.
size_t ReadHead(const std::string& path, uint8_t (&head)[kSniffBytes], bool& opened)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    // `opened` is kept apart from the size, so a file that opens but is empty (size 0) is told
    // from one that cannot be opened.
    opened = file != nullptr;
    if (!file)
        return 0;
    const size_t size = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return size;
}

PictureFormat SniffWithName(const uint8_t* head, size_t size, const std::string& path)
{
    const PictureFormat format = SniffPictureFormat(head, size);
    // A TIFF structure named as a camera raw takes the raw path (preview first, then TIFF) instead
    // of going straight to the TIFF decoder.
    if (format == PictureFormat::Tiff && IsRawExtension(platform::LowerExtensionOf(path)))
        return PictureFormat::Raw;
    return format;
}

} // namespace

PictureFormat SniffPictureFormat(const uint8_t* head, size_t size)
{
    // Each test checks the length first, so a head shorter than a signature never matches it and
    // nothing past `size` is read.
    const auto starts = [&](const char* magic, size_t n) { return size >= n && std::memcmp(head, magic, n) == 0; };
    if (starts("\xFF\xD8", 2))
        return PictureFormat::Jpeg;
    if (starts("\x89PNG\r\n\x1A\n", 8))
        return PictureFormat::Png;
    // TIFF is tried before IsRawSignature, so raws built as TIFF come out as Tiff here and only
    // SniffWithName tells them apart by name.
    if (starts("II*\0", 4) || starts("MM\0*", 4))
        return PictureFormat::Tiff;
    if (IsRawSignature(head, size))
        return PictureFormat::Raw;
    if (starts("RIFF", 4) && size >= 12 && std::memcmp(head + 8, "WEBP", 4) == 0)
        return PictureFormat::WebP;
    if (starts("\xFF\x0A", 2) || starts("\0\0\0\x0CJXL \r\n\x87\n", 12))
        return PictureFormat::Jxl;
    if (const PictureFormat heif = HeifFormatOfBrands(head, size); heif != PictureFormat::Unknown)
        return heif;
    if (starts("BM", 2))
        return PictureFormat::Bmp;
    // A single byte is the weakest mark, so it is tried only after every other.
    if (starts("\x0A", 1))
        return PictureFormat::Pcx;
    return PictureFormat::Unknown;
}

PictureFormat SniffPictureFile(const std::string& path)
{
    uint8_t head[kSniffBytes] = {};
    bool opened = false;
    const size_t size = ReadHead(path, head, opened);
    // An empty file gives size 0, every test fails, and the result is Unknown.
    return opened ? SniffWithName(head, size, path) : PictureFormat::Unknown;
}

bool IsRawExtension(const std::string& ext)
{
    for (const char* raw :
        { ".cr2", ".cr3", ".nef", ".nrw", ".arw", ".sr2", ".srf", ".dng", ".raf", ".rw2", ".orf", ".pef", ".srw" })
        if (ext == raw)
            return true;
    return false;
}

PictureFormat PictureFormatOfExtension(const std::string& ext)
{
    if (ext == ".jpg" || ext == ".jpeg")
        return PictureFormat::Jpeg;
    if (ext == ".png")
        return PictureFormat::Png;
    if (ext == ".bmp")
        return PictureFormat::Bmp;
    if (ext == ".pcx")
        return PictureFormat::Pcx;
    if (ext == ".tif" || ext == ".tiff" || ext == ".nsk")
        return PictureFormat::Tiff;
    if (IsRawExtension(ext))
        return PictureFormat::Raw;
    if (ext == ".heic" || ext == ".heif" || ext == ".hif")
        return PictureFormat::Heif;
    if (ext == ".avif")
        return PictureFormat::Avif;
    if (ext == ".webp")
        return PictureFormat::WebP;
    if (ext == ".jxl")
        return PictureFormat::Jxl;
    return PictureFormat::Unknown;
}

namespace {

bool Decode(
    PictureFormat format, const std::string& path, Bitmap& out, const PictureLoadOptions& options, DecodeInfo& info)
{
    DecodeOptions decode;
    // The box is passed to every decoder as a target; only with `reduce` is it also the bound the
    // rows are shrunk into.
    decode.targetWidth = options.boxWidth;
    decode.targetHeight = options.boxHeight;
    decode.progress = options.progress;
    decode.info = &info;
    if (options.reduce) {
        decode.reduceWidth = options.boxWidth;
        decode.reduceHeight = options.boxHeight;
    }
    switch (format) {
    case PictureFormat::Jpeg:
        // The fast path takes nothing from `decode`: no box, no reduction, no progress.
        if (options.fastJpeg)
            return DecodeJpegWithIjl(out, path, &info);
        return LoadJpegFile(path, out, decode);
    case PictureFormat::Png:
        return LoadPngFile(path, out, decode);
    case PictureFormat::Tiff:
        return LoadTiffFile(path, out, decode);
    case PictureFormat::Bmp:
        return LoadBmpFile(path, out);
    case PictureFormat::Pcx:
        return LoadPcxFile(path, out);
    case PictureFormat::Raw:
        // A raw without a preview that is TIFF inside still shows its first picture.
        return LoadRawPreviewFile(path, out, decode) || LoadTiffFile(path, out, decode);
    case PictureFormat::Heif:
    case PictureFormat::Avif:
        return LoadHeifFile(path, out, decode);
    case PictureFormat::WebP:
        return LoadWebpFile(path, out, decode);
    case PictureFormat::Jxl:
        return LoadJxlFile(path, out, decode);
    case PictureFormat::Unknown:
        break;
    }
    // Unknown reaches here and fails.
    return false;
}

} // namespace

bool LoadPicture(const std::string& path, Bitmap& out, const PictureLoadOptions& options, std::string* error)
{
    // Cleared first, so a caller never keeps the picture from an earlier call when this one fails.
    out = Bitmap();
    const auto fail = [&](const char* text) {
        out = Bitmap();
        if (error)
            *error = text;
        return false;
    };
    // One look at the file: whether it opens, and its first bytes.
    uint8_t head[kSniffBytes] = {};
    bool opened = false;
    const size_t headSize = ReadHead(path, head, opened);
    if (!opened)
        return fail("ファイルを開けません");
    // Example: a JPEG named ".nef" gives Raw by its extension, and since Raw is a new format the
    // sniff below re-decides it as Jpeg.
    PictureFormat format = options.byExtension ? PictureFormatOfExtension(platform::LowerExtensionOf(path))
                                               : SniffWithName(head, headSize, path);
    if (options.byExtension && IsNewFormat(format))
        format = SniffWithName(head, headSize, path);
    if (options.format)
        *options.format = format;
    if (format == PictureFormat::Unknown)
        return fail("対応していない画像形式です");
    DecodeInfo own;
    // Either the caller's info or a local one, so `tooLarge` can still be read after the decode to
    // pick the message.
    DecodeInfo& info = options.info ? *options.info : own;
    try {
        // A decoder that reports success but leaves the bitmap empty still counts as a failure.
        if (!Decode(format, path, out, options, info) || out.Empty())
            return fail(info.tooLarge ? kTooLargeForDataText : "画像を読み込めません");
    } catch (const std::bad_alloc&) {
        return fail("画像を読み込むメモリが足りません");
    } catch (const std::exception&) {
        return fail("画像を読み込めません");
    }
    return true;
}

} // namespace imaging
