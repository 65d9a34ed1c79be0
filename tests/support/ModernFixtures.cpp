#include "support/ModernFixtures.h"

#include <jxl/encode.h>
#include <libheif/heif.h>
#include <webp/encode.h>

#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>

#include "support/ExifBuilder.h"

// The HEVC encoder libheif uses to make the HEIC test files (x265) keeps one
// allocation for the life of the process; the leak check of the sanitizer
// builds is told so, and only of that library.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libx265.so\n";
}

namespace moderntest {

namespace {

void Put16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Append(Bytes& to, const Bytes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

Bytes Be32(uint32_t v)
{
    return { static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
        static_cast<uint8_t>(v) };
}

// An ISO box: size, type, payload.
Bytes Box(const char* type, const Bytes& payload)
{
    Bytes box = Be32(static_cast<uint32_t>(payload.size() + 8));
    box.insert(box.end(), type, type + 4);
    Append(box, payload);
    return box;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        Append(all, p);
    return all;
}

size_t ValueBytes(const RawEntry& e)
{
    switch (e.kind) {
    case RawEntry::Kind::Numbers:
        return e.numbers.size() * (e.type == 3 ? 2 : 4);
    case RawEntry::Kind::Ascii:
        return e.text.size() + 1;
    default:
        return 4;
    }
}

} // namespace

RawEntry RawEntry::Long(uint16_t tag, std::vector<uint32_t> values)
{
    return { tag, 4, Kind::Numbers, std::move(values), 0, {} };
}
RawEntry RawEntry::Short(uint16_t tag, std::vector<uint32_t> values)
{
    return { tag, 3, Kind::Numbers, std::move(values), 0, {} };
}
RawEntry RawEntry::Rational(uint16_t tag, uint32_t numerator, uint32_t denominator)
{
    return { tag, 5, Kind::Numbers, { numerator, denominator }, 0, {} };
}
RawEntry RawEntry::Text(uint16_t tag, const std::string& text)
{
    return { tag, 2, Kind::Ascii, {}, 0, text };
}
RawEntry RawEntry::OffsetOf(uint16_t tag, int blob)
{
    return { tag, 4, Kind::BlobOffset, {}, blob, {} };
}
RawEntry RawEntry::LengthOf(uint16_t tag, int blob)
{
    return { tag, 4, Kind::BlobLength, {}, blob, {} };
}
RawEntry RawEntry::Directory(uint16_t tag, int directory)
{
    return { tag, 4, Kind::DirectoryOffset, {}, directory, {} };
}
RawEntry RawEntry::Value(uint16_t tag, int blob)
{
    return { tag, 7, Kind::BlobValue, {}, blob, {} };
}

Bytes BuildRawTiff(const RawTiff& raw)
{
    // Where everything goes: header, directories, out-of-line values, blobs.
    std::vector<size_t> dirAt, valueAt;
    size_t at = 8;
    for (const RawDirectory& d : raw.directories) {
        dirAt.push_back(at);
        at += 2 + 12 * d.entries.size() + 4;
    }
    for (const RawDirectory& d : raw.directories)
        for (const RawEntry& e : d.entries) {
            valueAt.push_back(at);
            if (ValueBytes(e) > 4)
                at += (ValueBytes(e) + 1) & ~size_t(1);
        }
    std::vector<size_t> blobAt;
    for (const Bytes& blob : raw.blobs) {
        blobAt.push_back(at);
        at += (blob.size() + 1) & ~size_t(1);
    }
    Bytes out(at, 0);
    out[0] = out[1] = 'I';
    out[2] = static_cast<uint8_t>(raw.mark[0]);
    out[3] = static_cast<uint8_t>(raw.mark[1]);
    Put32(out, 4, static_cast<uint32_t>(dirAt.empty() ? 0 : dirAt[0]));
    size_t valueIndex = 0;
    for (size_t d = 0; d < raw.directories.size(); ++d) {
        const RawDirectory& dir = raw.directories[d];
        size_t pos = dirAt[d];
        Put16(out, pos, static_cast<uint32_t>(dir.entries.size()));
        for (size_t i = 0; i < dir.entries.size(); ++i) {
            const RawEntry& e = dir.entries[i];
            const size_t entry = pos + 2 + 12 * i;
            const size_t value = ValueBytes(e) > 4 ? valueAt[valueIndex] : entry + 8;
            ++valueIndex;
            Put16(out, entry, e.tag);
            Put16(out, entry + 2, e.type);
            uint32_t count = 1;
            switch (e.kind) {
            case RawEntry::Kind::Numbers:
                count = static_cast<uint32_t>(e.type == 5 ? e.numbers.size() / 2 : e.numbers.size());
                for (size_t k = 0; k < e.numbers.size(); ++k)
                    e.type == 3 ? Put16(out, value + 2 * k, e.numbers[k]) : Put32(out, value + 4 * k, e.numbers[k]);
                break;
            case RawEntry::Kind::Ascii:
                count = static_cast<uint32_t>(e.text.size() + 1);
                std::memcpy(out.data() + value, e.text.data(), e.text.size());
                break;
            case RawEntry::Kind::BlobOffset:
                Put32(out, value, static_cast<uint32_t>(blobAt[static_cast<size_t>(e.index)]));
                break;
            case RawEntry::Kind::BlobLength:
                Put32(out, value, static_cast<uint32_t>(raw.blobs[static_cast<size_t>(e.index)].size()));
                break;
            case RawEntry::Kind::DirectoryOffset:
                Put32(out, value, static_cast<uint32_t>(dirAt[static_cast<size_t>(e.index)]));
                break;
            case RawEntry::Kind::BlobValue:
                count = static_cast<uint32_t>(raw.blobs[static_cast<size_t>(e.index)].size());
                Put32(out, value, static_cast<uint32_t>(blobAt[static_cast<size_t>(e.index)]));
                break;
            }
            Put32(out, entry + 4, count);
            if (value != entry + 8)
                Put32(out, entry + 8, static_cast<uint32_t>(value));
        }
        const size_t link = pos + 2 + 12 * dir.entries.size();
        Put32(out, link, dir.next >= 0 ? static_cast<uint32_t>(dirAt[static_cast<size_t>(dir.next)]) : 0);
    }
    for (size_t b = 0; b < raw.blobs.size(); ++b)
        std::memcpy(out.data() + blobAt[b], raw.blobs[b].data(), raw.blobs[b].size());
    return out;
}

Bytes Jpeg(int width, int height)
{
    return exiftest::EncodeJpeg(width, height);
}

Bytes LosslessJpegHeader(int width, int height)
{
    exiftest::JpegBuilder jpeg;
    jpeg.Segment(0xFFC3,
        { 12, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height), static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(width), 1, 1, 0x11, 0 });
    Bytes bytes = jpeg.Build();
    bytes.resize(bytes.size() + 64, 0x55);
    return bytes;
}

Bytes TiffRaw(uint16_t orientation, const std::string& mark)
{
    using E = RawEntry;
    RawTiff raw;
    raw.mark = mark;
    raw.blobs = { Jpeg(160, 120), Jpeg(640, 480), LosslessJpegHeader(1200, 900) };
    raw.directories = {
        { { E::Short(254, { 1 }), E::Short(256, { 160 }), E::Short(257, { 120 }), E::Text(271, "Canon"),
              E::Text(272, "Canon EOS Test"), E::Short(274, { orientation }), E::Long(330, { 0, 0 }),
              E::OffsetOf(513, 0), E::LengthOf(514, 0), E::Directory(34665, 3) },
            -1 },
        { { E::Short(259, { 6 }), E::OffsetOf(273, 1), E::LengthOf(279, 1) }, -1 },
        { { E::Long(256, { 1200 }), E::Long(257, { 900 }), E::Short(259, { 6 }), E::Short(262, { 32803 }),
              E::OffsetOf(273, 2), E::LengthOf(279, 2) },
            -1 },
        { { E::Rational(0x829A, 1, 250) }, -1 },
    };
    // The SubIFDs entry (the seventh) names directories 1 and 2, which follow IFD0.
    Bytes bytes = BuildRawTiff(raw);
    const size_t entry = 8 + 2 + 12 * 6;
    const uint32_t values
        = bytes[entry + 8] | (bytes[entry + 9] << 8) | (bytes[entry + 10] << 16) | (bytes[entry + 11] << 24);
    const size_t dir1 = 8 + 2 + 12 * raw.directories[0].entries.size() + 4;
    const size_t dir2 = dir1 + 2 + 12 * raw.directories[1].entries.size() + 4;
    Put32(bytes, values, static_cast<uint32_t>(dir1));
    Put32(bytes, values + 4, static_cast<uint32_t>(dir2));
    return bytes;
}

Bytes OrfWithNotePreview()
{
    using E = RawEntry;
    const Bytes jpeg = Jpeg(320, 240);
    // Header (12), the note's directory (one entry, at 12), CameraSettings (two entries, at 30), the JPEG at 60.
    Bytes note = exiftest::ToBytes(std::string("OLYMPUS\0II\x03\0", 12));
    note.resize(60, 0);
    const auto entry = [&](size_t at, uint16_t tag, uint16_t type, uint32_t value) {
        Put16(note, at, tag);
        Put16(note, at + 2, type);
        Put32(note, at + 4, 1);
        Put32(note, at + 8, value);
    };
    Put16(note, 12, 1);
    entry(14, 0x2020, 13, 30);
    Put16(note, 30, 2);
    entry(32, 0x101, 4, 60);
    entry(44, 0x102, 4, static_cast<uint32_t>(jpeg.size()));
    Append(note, jpeg);
    RawTiff raw;
    raw.mark = "RO";
    raw.blobs = { note };
    raw.directories
        = { { { E::Long(256, { 1200 }), E::Long(257, { 900 }), E::Text(271, "OLYMPUS"), E::Directory(34665, 1) }, -1 },
              { { E::Rational(0x829A, 1, 100), E::Value(0x927C, 0) }, -1 } };
    return BuildRawTiff(raw);
}

Bytes ExifTiff(const std::string& make, uint16_t orientation)
{
    exiftest::TiffBuilder tiff;
    tiff.ifd0.Ascii(271, make).Ascii(272, make + " Test").Short(274, { orientation });
    tiff.exif.Rational(0x829A, { { 1, 500 } }).Rational(0x829D, { { 4, 1 } });
    tiff.withExif = true;
    return tiff.Build().bytes;
}

namespace {

const uint8_t kCanonUuid[16]
    = { 0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0, 0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48 };
const uint8_t kPreviewUuid[16]
    = { 0xea, 0xf4, 0x2b, 0x5e, 0x1c, 0x98, 0x4b, 0x88, 0xb9, 0xfb, 0xb7, 0xdc, 0x40, 0x6e, 0x4d, 0x16 };

Bytes Uuid(const uint8_t* id, const Bytes& rest)
{
    Bytes payload(id, id + 16);
    Append(payload, rest);
    return Box("uuid", payload);
}

Bytes Cr3Metadata()
{
    using E = RawEntry;
    const auto tiff = [](std::vector<RawEntry> entries) {
        RawTiff t;
        t.directories = { { std::move(entries), -1 } };
        return BuildRawTiff(t);
    };
    const Bytes thumbnail = Jpeg(160, 120);
    Bytes thmb = { 0, 0, 0, 0, 0, 160, 0, 120 };
    Append(thmb, Be32(static_cast<uint32_t>(thumbnail.size())));
    thmb.insert(thmb.end(), { 0, 1, 0, 0 });
    Append(thmb, thumbnail);
    return Concat({ Box("CNCV", exiftest::ToBytes("CanonCR3_001/00.09.00/00.00.00")),
        Box("CMT1",
            tiff({ E::Long(256, { 6000 }), E::Long(257, { 4000 }), E::Text(271, "Canon"),
                E::Text(272, "Canon EOS R Test"), E::Short(274, { 1 }) })),
        Box("CMT2", tiff({ E::Rational(0x829A, 1, 125), E::Long(0xA002, { 6000 }), E::Long(0xA003, { 4000 }) })),
        Box("CMT3", tiff({ E::Text(0x0006, "Canon EOS R Test") })), Box("CMT4", tiff({ E::Long(0, { 0x02030000 }) })),
        Box("THMB", thmb) });
}

} // namespace

Bytes Cr3()
{
    const Bytes full = Jpeg(640, 480);
    const Bytes preview = Jpeg(320, 240);
    const Bytes ftyp = Box("ftyp", Concat({ exiftest::ToBytes("crx "), Be32(1), exiftest::ToBytes("crx isom") }));
    const auto movie = [&](uint32_t sampleAt) {
        const Bytes stsz = Box("stsz", Concat({ Be32(0), Be32(0), Be32(1), Be32(static_cast<uint32_t>(full.size())) }));
        const Bytes co64 = Box("co64", Concat({ Be32(0), Be32(1), Be32(0), Be32(sampleAt) }));
        const Bytes trak = Box("trak", Box("mdia", Box("minf", Box("stbl", Concat({ stsz, co64 })))));
        return Box("moov", Concat({ Uuid(kCanonUuid, Cr3Metadata()), trak }));
    };
    Bytes prvw = Concat({ Be32(0), Be32(0x00010140), Be32(0x00F00001), Be32(static_cast<uint32_t>(preview.size())) });
    Append(prvw, preview);
    const Bytes previewBox = Uuid(kPreviewUuid, Concat({ Bytes(8, 0), Box("PRVW", prvw) }));
    const size_t before = ftyp.size() + movie(0).size() + previewBox.size();
    return Concat({ ftyp, movie(static_cast<uint32_t>(before + 8)), previewBox, Box("mdat", full) });
}

Bytes Cr3CutInExif()
{
    const Bytes whole = Cr3();
    const char* name = "CMT2";
    const auto at = std::search(whole.begin(), whole.end(), name, name + 4);
    return Bytes(whole.begin(), at + 20);
}

Bytes Raf()
{
    Bytes jpeg = Jpeg(640, 480);
    Bytes exifSegment = exiftest::ToBytes(std::string("Exif\0\0", 6));
    Append(exifSegment, ExifTiff("FUJIFILM"));
    exiftest::Bytes segment = { 0xFF, 0xE1, static_cast<uint8_t>((exifSegment.size() + 2) >> 8),
        static_cast<uint8_t>(exifSegment.size() + 2) };
    Append(segment, exifSegment);
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    Bytes raf = exiftest::ToBytes("FUJIFILMCCD-RAW 0201FF383501X-T TEST");
    raf.resize(84, 0);
    Append(raf, Be32(160));
    Append(raf, Be32(static_cast<uint32_t>(jpeg.size())));
    raf.resize(160, 0);
    Append(raf, jpeg);
    return raf;
}

Bytes EncodeWebp(int width, int height, uint8_t r, uint8_t g, uint8_t b, const Bytes& exif, bool alpha)
{
    Extras extras;
    extras.exif = exif;
    return EncodeWebpWith(width, height, r, g, b, extras, alpha);
}

Bytes EncodeWebpWith(int width, int height, uint8_t r, uint8_t g, uint8_t b, const Extras& extras, bool alpha)
{
    const int channels = alpha ? 4 : 3;
    Bytes pixels(static_cast<size_t>(width * height * channels));
    for (size_t i = 0; i < pixels.size(); i += channels) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        if (alpha)
            pixels[i + 3] = 0; // fully transparent: shows white
    }
    uint8_t* output = nullptr;
    const size_t size = alpha ? WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &output)
                              : WebPEncodeLosslessRGB(pixels.data(), width, height, width * 3, &output);
    if (size == 0)
        return {};
    Bytes simple(output, output + size);
    WebPFree(output);
    if (extras.exif.empty() && extras.icc.empty() && extras.xmp.empty())
        return simple;
    // The extended form: VP8X (with the flags of what follows), ICCP, the picture's chunk, EXIF, XMP.
    const uint8_t flags = static_cast<uint8_t>((extras.icc.empty() ? 0 : 0x20) | (alpha ? 0x10 : 0)
        | (extras.exif.empty() ? 0 : 0x08) | (extras.xmp.empty() ? 0 : 0x04));
    Bytes vp8x = { flags, 0, 0, 0 };
    for (int v : { width - 1, height - 1 })
        vp8x.insert(
            vp8x.end(), { static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16) });
    const auto chunk = [](const char* type, const Bytes& payload) {
        Bytes c(type, type + 4);
        Bytes size(4);
        Put32(size, 0, static_cast<uint32_t>(payload.size()));
        Append(c, size);
        Append(c, payload);
        if (payload.size() & 1)
            c.push_back(0);
        return c;
    };
    Bytes body = exiftest::ToBytes("WEBP");
    Append(body, chunk("VP8X", vp8x));
    if (!extras.icc.empty())
        Append(body, chunk("ICCP", extras.icc));
    body.insert(body.end(), simple.begin() + 12, simple.end());
    if (!extras.exif.empty())
        Append(body, chunk("EXIF", extras.exif));
    if (!extras.xmp.empty())
        Append(body, chunk("XMP ", exiftest::ToBytes(extras.xmp)));
    Bytes file = exiftest::ToBytes("RIFF");
    Bytes riffSize(4);
    Put32(riffSize, 0, static_cast<uint32_t>(body.size()));
    Append(file, riffSize);
    Append(file, body);
    return file;
}

Bytes EncodeJxl(int width, int height, uint8_t r, uint8_t g, uint8_t b, const Bytes& exif)
{
    Extras extras;
    extras.exif = exif;
    return EncodeJxlWith(width, height, r, g, b, extras);
}

Bytes EncodeJxlWith(int width, int height, uint8_t r, uint8_t g, uint8_t b, const Extras& extras)
{
    const Bytes& exif = extras.exif;
    const bool boxes = !exif.empty() || !extras.xmp.empty();
    JxlEncoder* encoder = JxlEncoderCreate(nullptr);
    if (!encoder)
        return {};
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = static_cast<uint32_t>(width);
    info.ysize = static_cast<uint32_t>(height);
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    info.uses_original_profile = JXL_TRUE;
    Bytes out;
    bool ok = true;
    if (boxes)
        ok = JxlEncoderUseContainer(encoder, JXL_TRUE) == JXL_ENC_SUCCESS
            && JxlEncoderUseBoxes(encoder) == JXL_ENC_SUCCESS;
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    ok = ok && JxlEncoderSetBasicInfo(encoder, &info) == JXL_ENC_SUCCESS
        && (extras.icc.empty() ? JxlEncoderSetColorEncoding(encoder, &colour)
                               : JxlEncoderSetICCProfile(encoder, extras.icc.data(), extras.icc.size()))
            == JXL_ENC_SUCCESS;
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
    ok = ok && settings && JxlEncoderSetFrameLossless(settings, JXL_TRUE) == JXL_ENC_SUCCESS;
    const JXL_BOOL compress = extras.compressBoxes ? JXL_TRUE : JXL_FALSE;
    if (ok && !exif.empty()) {
        Bytes box(4, 0); // the TIFF header follows at once
        Append(box, exif);
        ok = JxlEncoderAddBox(encoder, "Exif", box.data(), box.size(), compress) == JXL_ENC_SUCCESS;
    }
    if (ok && !extras.xmp.empty())
        ok = JxlEncoderAddBox(
                 encoder, "xml ", reinterpret_cast<const uint8_t*>(extras.xmp.data()), extras.xmp.size(), compress)
            == JXL_ENC_SUCCESS;
    if (boxes)
        JxlEncoderCloseBoxes(encoder);
    Bytes pixels(static_cast<size_t>(width * height * 3));
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
    }
    const JxlPixelFormat format { 3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0 };
    ok = ok && JxlEncoderAddImageFrame(settings, &format, pixels.data(), pixels.size()) == JXL_ENC_SUCCESS;
    if (ok) {
        JxlEncoderCloseInput(encoder);
        out.resize(4096);
        uint8_t* next = out.data();
        size_t avail = out.size();
        JxlEncoderStatus status;
        while ((status = JxlEncoderProcessOutput(encoder, &next, &avail)) == JXL_ENC_NEED_MORE_OUTPUT) {
            const size_t used = static_cast<size_t>(next - out.data());
            out.resize(out.size() * 2);
            next = out.data() + used;
            avail = out.size() - used;
        }
        out.resize(status == JXL_ENC_SUCCESS ? static_cast<size_t>(next - out.data()) : 0);
    }
    JxlEncoderDestroy(encoder);
    return out;
}

namespace {

heif_error WriteToBytes(heif_context*, const void* data, size_t size, void* user)
{
    auto* out = static_cast<Bytes*>(user);
    out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return heif_error { heif_error_Ok, heif_suberror_Unspecified, "" };
}

} // namespace

Bytes EncodeHeif(int width, int height, uint8_t r, uint8_t g, uint8_t b, bool avif, const Bytes& exif)
{
    Extras extras;
    extras.exif = exif;
    return EncodeHeifWith(width, height, r, g, b, avif, extras);
}

Bytes EncodeHeifWith(int width, int height, uint8_t r, uint8_t g, uint8_t b, bool avif, const Extras& extras)
{
    const Bytes& exif = extras.exif;
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    Bytes out;
    if (heif_context_get_encoder_for_format(context, avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder).code
        != heif_error_Ok) {
        heif_context_free(context);
        return out;
    }
    heif_encoder_set_lossy_quality(encoder, 95);
    heif_image* image = nullptr;
    heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = plane + y * stride + x * 3;
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    if (!extras.icc.empty())
        heif_image_set_raw_color_profile(image, "prof", extras.icc.data(), extras.icc.size());
    heif_color_profile_nclx* nclx = nullptr;
    heif_encoding_options* options = heif_encoding_options_alloc();
    if (extras.nclxPrimaries != 0) {
        nclx = heif_nclx_color_profile_alloc();
        nclx->color_primaries = static_cast<heif_color_primaries>(extras.nclxPrimaries);
        nclx->transfer_characteristics = static_cast<heif_transfer_characteristics>(extras.nclxTransfer);
        options->output_nclx_profile = nclx;
        // libheif leaves the colour box out by default (for old Apple readers).
        options->macOS_compatibility_workaround_no_nclx_profile = 0;
        heif_image_set_nclx_color_profile(image, nclx);
    }
    heif_image_handle* handle = nullptr;
    if (heif_context_encode_image(context, image, encoder, options, &handle).code == heif_error_Ok) {
        if (!exif.empty())
            heif_context_add_exif_metadata(context, handle, exif.data(), static_cast<int>(exif.size()));
        if (!extras.xmp.empty())
            heif_context_add_XMP_metadata(context, handle, extras.xmp.data(), static_cast<int>(extras.xmp.size()));
        heif_writer writer { 1, WriteToBytes };
        if (heif_context_write(context, &writer, &out).code != heif_error_Ok)
            out.clear();
        heif_image_handle_release(handle);
    }
    heif_encoding_options_free(options);
    if (nclx)
        heif_nclx_color_profile_free(nclx);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return out;
}

bool Encoded(const Bytes& file, const char* name)
{
    if (file.empty())
        ADD_FAILURE() << "no encoder for " << name;
    return !file.empty();
}

} // namespace moderntest
