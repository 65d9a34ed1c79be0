// File kinds, size texts, the detail list's columns and the status-bar summary.
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueView.h"
#include "metadata/ExifData.h"
#include "platform/PathName.h"

namespace catalogue {

namespace {

struct ModernKind {
    const char* extension;
    uint8_t kind;
};
// Searched in order by ImageKindOf after the older kinds; three extensions map to the HEIF kind.
constexpr ModernKind kModernExtensions[] = { { ".cr2", kKindCr2 }, { ".cr3", kKindCr3 }, { ".nef", kKindNef },
    { ".nrw", kKindNrw }, { ".arw", kKindArw }, { ".sr2", kKindSr2 }, { ".srf", kKindSrf }, { ".dng", kKindDng },
    { ".raf", kKindRaf }, { ".rw2", kKindRw2 }, { ".orf", kKindOrf }, { ".pef", kKindPef }, { ".srw", kKindSrw },
    { ".heic", kKindHeif }, { ".heif", kKindHeif }, { ".hif", kKindHeif }, { ".avif", kKindAvif },
    { ".webp", kKindWebP }, { ".jxl", kKindJxl } };

} // namespace

// The match uses the lower-cased extension, so ".JPG" and ".jpeg" both give the plain JPEG kind.
// ".nsk" and ".mrw" count as TIFF. ".gif" matches nothing, so it gives 0 and the folder listing
// skips such files.
uint8_t ImageKindOf(const std::string& fileName)
{
    const std::string ext = platform::LowerExtensionOf(fileName);
    if (ext == ".jpg" || ext == ".jpeg")
        return kKindJpeg;
    if (ext == ".tif" || ext == ".tiff" || ext == ".nsk" || ext == ".mrw")
        return kKindTiff;
    if (ext == ".bmp")
        return kKindBitmap;
    if (ext == ".png")
        return kKindPng;
    if (ext == ".pcx")
        return kKindPcx;
    for (const ModernKind& m : kModernExtensions)
        if (ext == m.extension)
            return m.kind;
    return kKindUnknown;
}

// Any code not named here, 0 included, reads "Unknown".
std::string KindText(uint8_t kind)
{
    switch (kind) {
    case kKindExifJpeg:
        return "ExifJPEG";
    case kKindExifTiff:
        return "ExifTIFF";
    case kKindJpeg:
        return "JPEG";
    case kKindTiff:
        return "TIFF";
    case kKindBitmap:
        return "Bitmap";
    case kKindPng:
        return "PNG";
    case kKindGif:
        return "GIF";
    case kKindPcx:
        return "PCX";
    case kKindTiffEp:
        return "TIFF/EP";
    case kKindCr2:
        return "Canon RAW (CR2)";
    case kKindCr3:
        return "Canon RAW (CR3)";
    case kKindNef:
        return "Nikon RAW (NEF)";
    case kKindNrw:
        return "Nikon RAW (NRW)";
    case kKindArw:
        return "Sony RAW (ARW)";
    case kKindSr2:
        return "Sony RAW (SR2)";
    case kKindSrf:
        return "Sony RAW (SRF)";
    case kKindDng:
        return "DNG";
    case kKindRaf:
        return "Fujifilm RAW (RAF)";
    case kKindRw2:
        return "Panasonic RAW (RW2)";
    case kKindOrf:
        return "Olympus RAW (ORF)";
    case kKindPef:
        return "Pentax RAW (PEF)";
    case kKindSrw:
        return "Samsung RAW (SRW)";
    case kKindHeif:
        return "HEIF";
    case kKindAvif:
        return "AVIF";
    case kKindWebP:
        return "WebP";
    case kKindJxl:
        return "JPEG XL";
    default:
        return "Unknown";
    }
}

// Below 1024 the size is given in bytes; above, it is rounded to whole KB. For example, 1023 gives
// "1023B", 1536 (1 KB, rest 512, odd) gives "2KB", 2560 (2 KB, rest 512, even) stays "2KB", and
// 1537 gives "2KB".
std::string SizeText(uint64_t size)
{
    if (size < 1024)
        return std::to_string(size) + "B";
    uint64_t kb = size / 1024;
    const uint64_t rest = size % 1024;
    if (rest > 512 || (rest == 512 && kb % 2 == 1))
        ++kb; // halves go to the even neighbour
    return std::to_string(kb) + "KB";
}

void InitListConfig(TListConfigs& config)
{
    using Align = TListConfig::Align;
    struct Column {
        const char* caption;
        char source;
        std::initializer_list<int32_t> keys;
        int32_t width;
        Align align;
    };
    const Column columns[] = {
        { "ファイル名", 'd', { 0 }, 150, Align::Left },
        { "種類", 'd', { 1 }, 80, Align::Left },
        { "シャッタースピード", 'n', { 0x9201, 0x829A }, 80, Align::Left },
        { "絞り", 'n', { 0x9202, 0x829D }, 60, Align::Left },
        { "露出補正", 'n', { 0x9204 }, 60, Align::Left },
        { "W/B", 'n', { 0x9208, 0x000C1002, 0x00060005, 0x00900007, 0x00011015, 0x00070007 }, 70, Align::Left },
        { "フラッシュ", 'n', { 0x9209 }, 50, Align::Left },
        { "AE", 'n', { 0x8822, 0x9207 }, 100, Align::Left },
        { "ズーム", 'n', { 0x920A }, 100, Align::Left },
        { "撮影日時", 'n', { 0x9003 }, 100, Align::Left },
        { "サイズ", 'd', { 2 }, 80, Align::Right },
        { "更新日時", 'd', { 3 }, 100, Align::Left },
        { "評価", 'd', { 4 }, 70, Align::Left },
        { "ラベル", 'd', { 5 }, 50, Align::Left },
    };
    // This rebuilds the default columns and discards any earlier configuration.
    config.Items.clear();
    config.Items.reserve(101);
    for (const Column& c : columns) {
        TListConfig item;
        item.Caption = c.caption;
        item.Source = c.source;
        // Each column has at most six keys, so they fit in the nine slots. The unused slots stay
        // 0, which ListColumnText reads as the end of the key list.
        std::copy(c.keys.begin(), c.keys.end(), item.Keys.begin());
        item.Width = c.width;
        item.Alignment = c.align;
        config.Items.push_back(std::move(item));
    }
    config.Count = static_cast<uint8_t>(config.Items.size());
}

// A 'd' column picks a record field by Keys[0]. An 'n' column gives the first non-empty metadata
// text of its keys, in order. A record without metadata, or an unknown source, gives an empty
// text.
std::string ListColumnText(const TImageCache& record, const TListConfig& column)
{
    if (column.Source == 'd') {
        switch (column.Keys[0]) {
        case 0:
            // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is used.
            return record.FileName.substr(record.FileName.rfind('/') + 1);
        case 1:
            // A RAW+JPEG pair names both kinds.
            return record.Partner ? KindText(record.FileKind) + " + " + KindText(record.Partner->FileKind)
                                  : KindText(record.FileKind);
        case 2:
            return record.SizeText;
        case 3:
            return record.DateText;
        case 4:
            // ItemMarks lets a pair show its raw's marks when the JPEG has none.
            return RatingText(ItemMarks(record));
        case 5:
            return LabelText(ItemMarks(record).label);
        default:
            return std::string();
        }
    }
    if (column.Source == 'n' && record.Exif) {
        for (int32_t key : column.Keys) {
            if (key == 0)
                break;
            std::string text = metadata::GetExifValueText(key, *record.Exif);
            if (!text.empty())
                return text;
        }
    }
    return std::string();
}

std::string RatingText(const metadata::Marks& marks)
{
    // When not rejected, there is one star per rating point, so a rating of 0 or below gives an
    // empty text.
    if (marks.rating == metadata::kRejected)
        return "不採用";
    std::string stars;
    for (int i = 0; i < marks.rating; ++i)
        stars += "★";
    return stars;
}

std::string LabelText(metadata::ColourLabel label)
{
    switch (label) {
    case metadata::ColourLabel::Red:
        return "赤";
    case metadata::ColourLabel::Yellow:
        return "黄";
    case metadata::ColourLabel::Green:
        return "緑";
    case metadata::ColourLabel::Blue:
        return "青";
    case metadata::ColourLabel::Purple:
        return "紫";
    default:
        return std::string();
    }
}

std::vector<std::string> FillListRow(const TImageCache& record, const TListConfigs& config)
{
    // The smaller of Count and the number of items is used, so a Count larger than Items cannot
    // index past the end.
    const size_t count = std::min<size_t>(config.Count, config.Items.size());
    std::vector<std::string> texts(count);
    for (size_t i = 0; i < count; ++i)
        texts[i] = ListColumnText(record, config.Items[i]);
    return texts;
}

// The parts are joined by two spaces, and an empty part keeps its separators. White balance falls
// back to only one maker key, where the caption tries several. The "W/B:" and "Fla:" group is
// added only when one of the two has text, and each prefix appears only on a non-empty value.
std::string ShootingSummary(const TImageCache& record)
{
    if (!record.Exif)
        return std::string();
    const metadata::TExifData& exif = *record.Exif;
    const auto T = [&](int32_t key) { return metadata::GetExifValueText(key, exif); };
    const auto either = [&](int32_t first, int32_t second) {
        std::string text = T(first);
        return text.empty() ? T(second) : text;
    };
    std::string text = either(0x9201, 0x829A) + "  " + either(0x9202, 0x829D) + "  " + T(0x9204);
    std::string wb = T(0x9208);
    if (wb.empty())
        wb = metadata::GetMakerValueText(0x000C1002, exif.Maker);
    std::string flash = T(0x9209);
    if (!wb.empty() || !flash.empty()) {
        if (!wb.empty())
            wb = "W/B:" + wb;
        if (!flash.empty())
            flash = "Fla:" + flash;
        text += "  " + wb + "  " + flash;
    }
    return text + "  " + T(0x8822) + "  " + T(0x9003);
}

} // namespace catalogue
