#include "support/BundleFixtures.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

#include "support/ColourTestSupport.h"
#include "support/ExifBuilder.h"
#include "support/ModernFixtures.h"

namespace bundletest {

namespace {

void Append(Bytes& to, const Bytes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

Bytes Be32(uint32_t v)
{
    return { uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v) };
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Segment(uint16_t marker, const Bytes& payload)
{
    const size_t length = payload.size() + 2;
    Bytes s = { uint8_t(marker >> 8), uint8_t(marker), uint8_t(length >> 8), uint8_t(length) };
    Append(s, payload);
    return s;
}

// A real JPEG picture with the bundle's segments behind its SOI (its own JFIF segment dropped).
Bytes JpegSource(int width, int height, const Bundle& b)
{
    const Bytes picture = exiftest::EncodeJpeg(width, height);
    Bytes out = { 0xFF, 0xD8 };
    const uint16_t dpi = uint16_t(b.dpi);
    Append(out,
        Segment(0xFFE0,
            { 'J', 'F', 'I', 'F', 0, 1, 2, 1, uint8_t(dpi >> 8), uint8_t(dpi), uint8_t(dpi >> 8), uint8_t(dpi), 0,
                0 }));
    Bytes exif = Text(std::string("Exif\0\0", 6));
    Append(exif, b.exif);
    Append(out, Segment(0xFFE1, exif));
    Bytes xmp = Text(std::string("http://ns.adobe.com/xap/1.0/\0", 29) + b.xmp);
    Append(out, Segment(0xFFE1, xmp));
    Bytes icc = Text(std::string("ICC_PROFILE\0", 12));
    icc.push_back(1);
    icc.push_back(1);
    Append(icc, b.icc);
    Append(out, Segment(0xFFE2, icc));
    Bytes photoshop = Text(std::string("Photoshop 3.0\0", 14));
    Append(photoshop, { '8', 'B', 'I', 'M', 0x04, 0x04, 0, 0 });
    Append(photoshop, Be32(uint32_t(b.iptc.size())));
    Append(photoshop, b.iptc);
    if (b.iptc.size() & 1)
        photoshop.push_back(0);
    Append(out, Segment(0xFFED, photoshop));
    Append(out, Segment(0xFFFE, Text(b.comment)));
    // The picture's own segments behind its SOI and JFIF segment.
    size_t at = 2;
    if (picture[2] == 0xFF && picture[3] == 0xE0)
        at += 2 + ((picture[4] << 8) | picture[5]);
    out.insert(out.end(), picture.begin() + ptrdiff_t(at), picture.end());
    return out;
}

Bytes PngSource(int width, int height, const Bundle& b)
{
    const uint32_t perMetre = uint32_t((b.dpi * 10000LL + 127) / 254);
    Bytes phys = Be32(perMetre);
    Append(phys, Be32(perMetre));
    phys.push_back(1);
    Bytes iccp = Text(std::string("Wide RGB\0\0", 10));
    uLongf size = compressBound(uLong(b.icc.size()));
    Bytes packed(size);
    compress(packed.data(), &size, b.icc.data(), uLong(b.icc.size()));
    packed.resize(size);
    Append(iccp, packed);
    Bytes itxt = Text(std::string("XML:com.adobe.xmp\0\0\0\0\0", 22) + b.xmp);
    Bytes text = Text(std::string("Comment\0", 8) + b.comment);
    return PngWithChunks(width, height,
        { PngChunk("pHYs", phys), PngChunk("iCCP", iccp), PngChunk("eXIf", b.exif), PngChunk("iTXt", itxt),
            PngChunk("tEXt", text) });
}

// A baseline RGB TIFF file: its first directory holds the picture, the
// resolution, the profile, the XMP packet and the IPTC records, and points to
// the Exif directory (the Exif data's own, copied from the bundle's block).
Bytes TiffSource(int width, int height, const Bundle& b)
{
    using E = moderntest::RawEntry;
    moderntest::RawTiff raw;
    Bytes pixels(size_t(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = 90;
        pixels[i + 1] = 120;
        pixels[i + 2] = 200;
    }
    raw.blobs = { pixels, b.icc, Text(b.xmp), b.iptc };
    raw.directories = {
        { { E::Long(256, { uint32_t(width) }), E::Long(257, { uint32_t(height) }), E::Short(258, { 8, 8, 8 }),
              E::Short(259, { 1 }), E::Short(262, { 2 }), E::Text(271, "Voviro"), E::Text(272, "VC-1"),
              E::OffsetOf(273, 0), E::Short(274, { 6 }), E::Short(277, { 3 }), E::Long(278, { uint32_t(height) }),
              E::LengthOf(279, 0), E::Rational(282, uint32_t(b.dpi), 1), E::Rational(283, uint32_t(b.dpi), 1),
              E::Short(296, { 2 }), E::Value(700, 2), E::Value(33723, 3), E::Directory(34665, 1), E::Value(34675, 1) },
            -1 },
        { { E::Rational(33434, 1, 500), E::Rational(33437, 4, 1), E::Text(36867, "2024:05:06 07:08:09") }, -1 },
    };
    return moderntest::BuildRawTiff(raw);
}

// A TIFF-based raw: IFD0 names the camera and holds the XMP packet and the
// IPTC records, its JPEG preview (the picture) and the Exif directory.
Bytes RawSource(int width, int height, const Bundle& b)
{
    using E = moderntest::RawEntry;
    moderntest::RawTiff raw;
    raw.blobs = { exiftest::EncodeJpeg(width, height), Text(b.xmp), b.iptc };
    raw.directories = {
        { { E::Short(254, { 1 }), E::Long(256, { uint32_t(width) }), E::Long(257, { uint32_t(height) }),
              E::Text(271, "Voviro"), E::Text(272, "VC-1"), E::Short(274, { 1 }), E::OffsetOf(513, 0),
              E::LengthOf(514, 0), E::Value(700, 1), E::Value(33723, 2), E::Directory(34665, 1) },
            -1 },
        { { E::Rational(33434, 1, 500), E::Rational(33437, 4, 1), E::Text(36867, "2024:05:06 07:08:09") }, -1 },
    };
    return moderntest::BuildRawTiff(raw);
}

} // namespace

Bytes IptcRecords(const std::string& keyword, const std::string& caption)
{
    Bytes out;
    const auto record = [&out](uint8_t number, uint8_t dataset, const Bytes& data) {
        Append(out, { 0x1C, number, dataset, uint8_t(data.size() >> 8), uint8_t(data.size()) });
        Append(out, data);
    };
    record(1, 90, { 0x1B, '%', 'G' }); // UTF-8
    record(2, 0, { 0, 4 });
    record(2, 25, Text(keyword));
    record(2, 120, Text(caption));
    return out;
}

Bundle StandardBundle(int width, int height)
{
    Bundle b;
    exiftest::TiffBuilder tiff;
    tiff.ifd0.Ascii(271, "Voviro").Ascii(272, "VC-1").Short(274, { 6 });
    tiff.ifd0.Rational(282, { { 300, 1 } }).Rational(283, { { 300, 1 } }).Short(296, { 2 });
    tiff.ifd0.Ascii(315, "Tester");
    tiff.withExif = true;
    tiff.exif.Rational(33434, { { 1, 500 } }).Rational(33437, { { 4, 1 } });
    tiff.exif.Ascii(36867, "2024:05:06 07:08:09");
    tiff.exif.Long(40962, { uint32_t(width) }).Long(40963, { uint32_t(height) });
    tiff.withGps = true;
    tiff.gps.Byte(0, { 2, 3, 0, 0 }).Ascii(1, "N").Rational(2, { { 35, 1 }, { 40, 1 }, { 0, 1 } });
    tiff.withIfd1 = true;
    tiff.thumbnailJpeg = exiftest::EncodeJpeg(16, 12);
    b.exif = tiff.Build().bytes;
    b.icc = colourtest::WideRgbProfileBytes();
    b.xmp = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
            "    xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\n"
            "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
            "   xmp:Rating=\"4\" tiff:Orientation=\"6\" exif:PixelXDimension=\""
        + std::to_string(width) + "\" exif:PixelYDimension=\"" + std::to_string(height)
        + "\">\n"
          "   <dc:subject><rdf:Bag><rdf:li>Voviro</rdf:li></rdf:Bag></dc:subject>\n"
          "  </rdf:Description>\n"
          " </rdf:RDF>\n"
          "</x:xmpmeta>\n"
          "<?xpacket end=\"w\"?>";
    b.iptc = IptcRecords("Voviro", "Caption of the test");
    b.comment = "Test comment";
    return b;
}

const char* ExtensionOf(Kind kind)
{
    switch (kind) {
    case Kind::Jpeg:
        return ".jpg";
    case Kind::Tiff:
        return ".tif";
    case Kind::Png:
        return ".png";
    case Kind::Heif:
        return ".heic";
    case Kind::Avif:
        return ".avif";
    case Kind::WebP:
        return ".webp";
    case Kind::Jxl:
    case Kind::JxlCompressed:
        return ".jxl";
    case Kind::Raw:
        return ".cr2";
    }
    return "";
}

const char* NameOf(Kind kind)
{
    switch (kind) {
    case Kind::Jpeg:
        return "JPEG";
    case Kind::Tiff:
        return "TIFF";
    case Kind::Png:
        return "PNG";
    case Kind::Heif:
        return "HEIF";
    case Kind::Avif:
        return "AVIF";
    case Kind::WebP:
        return "WebP";
    case Kind::Jxl:
        return "JPEG XL";
    case Kind::JxlCompressed:
        return "JPEG XL (brob)";
    case Kind::Raw:
        return "raw";
    }
    return "";
}

Bytes Source(Kind kind, int width, int height, const Bundle& b)
{
    moderntest::Extras extras;
    extras.exif = b.exif;
    extras.icc = b.icc;
    extras.xmp = b.xmp;
    switch (kind) {
    case Kind::Jpeg:
        return JpegSource(width, height, b);
    case Kind::Tiff:
        return TiffSource(width, height, b);
    case Kind::Png:
        return PngSource(width, height, b);
    case Kind::Heif:
    case Kind::Avif:
        return moderntest::EncodeHeifWith(width, height, 90, 120, 200, kind == Kind::Avif, extras);
    case Kind::WebP:
        return moderntest::EncodeWebpWith(width, height, 90, 120, 200, extras);
    case Kind::Jxl:
    case Kind::JxlCompressed:
        extras.compressBoxes = kind == Kind::JxlCompressed;
        return moderntest::EncodeJxlWith(width, height, 90, 120, 200, extras);
    case Kind::Raw:
        return RawSource(width, height, b);
    }
    return {};
}

Bytes PngChunk(const char* type, const Bytes& data)
{
    Bytes chunk = Be32(uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    Append(chunk, data);
    const uLong crc = crc32(crc32(0, nullptr, 0), chunk.data() + 4, uInt(chunk.size() - 4));
    Append(chunk, Be32(uint32_t(crc)));
    return chunk;
}

Bytes PngWithChunks(int width, int height, const std::vector<Bytes>& chunks)
{
    Bytes out = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    Bytes header = Be32(uint32_t(width));
    Append(header, Be32(uint32_t(height)));
    Append(header, { 8, 2, 0, 0, 0 }); // 8-bit RGB
    Append(out, PngChunk("IHDR", header));
    for (const Bytes& c : chunks)
        Append(out, c);
    Bytes rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0); // no filter
        for (int x = 0; x < width; ++x)
            Append(rows, { 90, 120, 200 });
    }
    uLongf size = compressBound(uLong(rows.size()));
    Bytes packed(size);
    if (compress(packed.data(), &size, rows.data(), uLong(rows.size())) != Z_OK)
        throw std::runtime_error("cannot compress the PNG rows");
    packed.resize(size);
    Append(out, PngChunk("IDAT", packed));
    Append(out, PngChunk("IEND", {}));
    return out;
}

} // namespace bundletest
