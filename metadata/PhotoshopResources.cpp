/*
 * Lists the 8BIM resource blocks of a resource section and the IPTC-NAA datasets of an IPTC block
 * as (key, name, value) items, with each walk appending through AddItem into a TMakerResult.
 * ReadPhotoshopData opens the file. For locator source 2 it walks the IPTC records directly.
 * Otherwise it walks the resources first; resource 1028 leaves the position and length of its data
 * in IptcBlockOffset and IptcBlockLength, which then bound the IPTC walk. Both public readers
 * reset their result first and swallow read errors, so a truncated file yields the items found
 * before the break.
 */
#include "metadata/PhotoshopResources.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "metadata/ExifRead.h"
#include "metadata/JisConvert.h"
#include "metadata/NumberText.h"
#include "metadata/TextDecode.h"

namespace metadata {

namespace {

// Fallback names for resource ids that carry no name of their own; the table is built on the first
// call and shared by every later lookup.
const std::map<int, const char*>& ResourceNames()
{
    static const std::map<int, const char*> names = {
        { 1001, "Macintosh print manager print info" },
        { 1005, "DisplayInfo" },
        { 1007, "Name of the Alpha channels" },
        { 1009, "BorderInfomation" },
        { 1010, "BackgroundColor" },
        { 1011, "PrintFlags" },
        { 1012, "Grayscale and multichannel halftoning information" },
        { 1013, "Color halftoning information" },
        { 1014, "Duotone halftoning information" },
        { 1015, "Grayscale and multichannel transfer function" },
        { 1016, "Color transfer functions" },
        { 1017, "Duotone tranfer functions" },
        { 1018, "Duotone image information" },
        { 1021, "EPS Options" },
        { 1022, "QuickMask Information" },
        { 1024, "Layer state information" },
        { 1025, "Working path" },
        { 1026, "Layers group information" },
        { 1028, "IPTC-NAA" },
        { 1029, "ImageMode(RAW)" },
        { 1030, "JPEG quality" },
        { 1032, "Grid and Guides information" },
        { 1033, "ThumbnailResource" },
        { 1034, "CopyrightFlag" },
        { 1035, "URL" },
        { 1036, "ThumbnailResource" },
        { 1037, "GlobalAngle" },
        { 1038, "Color samplers resource" },
        { 1039, "ICC Profile" },
        { 1040, "Watermark" },
        { 1041, "ICC Untagged" },
        { 1042, "Effects visible" },
        { 1043, "Sopt Haldtone" },
        { 1044, "Document specific IDs" },
        { 1045, "Unicode Alpha Names" },
        { 1046, "Indexed Color Table Count" },
        { 1047, "Tansparent Index" },
        { 1049, "Global Altitude" },
        { 1050, "Slices" },
        { 1051, "Workflow URL" },
        { 1052, "Jump To XPEP" },
        { 1053, "Alpha Identifiers" },
        { 1054, "URL List" },
        { 1057, "Version Info" },
        { 2999, "Name of clipping path" },
        { 10000, "Print flags information" },
    };
    return names;
}

// A resource's own name wins once its NUL bytes are removed, so a name made only of NULs counts as
// empty. Then the table is tried. Last comes the id in hex, padded to 2, 3 or 4 digits by size: id
// 500 (0x1F4) is above 0xFF and gets 3 digits.
std::string ResourceName(uint16_t id, const std::string& ownName)
{
    std::string name;
    for (char c : ownName)
        if (c != '\0')
            name += c;
    if (!name.empty())
        return DecodeFileText(name);
    const auto& names = ResourceNames();
    if (auto it = names.find(id); it != names.end())
        return it->second;
    return HexText(id, id > 0xFFF ? 4 : (id > 0xFF ? 3 : 2));
}

// Appends only while fewer than kMaxMakerItems items are held and keeps Count equal to
// Items.size(). Items past the cap are dropped silently while the walks go on reading.
void AddItem(TMakerResult& result, int32_t key, std::string name, std::string value)
{
    if (result.Count >= kMaxMakerItems)
        return;
    result.Items.push_back({ key, std::move(name), std::move(value) });
    result.Count = static_cast<int32_t>(result.Items.size());
}

std::string HexBytes(const std::vector<uint8_t>& bytes)
{
    std::string out;
    for (uint8_t b : bytes)
        out += HexByte(b);
    return out;
}

// Drops every zero byte anywhere in the data, not only trailing ones, before the text is decoded.
std::string WithoutNul(const std::vector<uint8_t>& bytes)
{
    std::string out;
    for (uint8_t b : bytes)
        if (b != 0)
            out += static_cast<char>(b);
    return out;
}

// File positions and lengths are int64 but the result fields are int32, so values outside that
// range saturate instead of wrapping.
int32_t ClampToInt32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// One resource walk; throws ExifReadError on a read past the end of the file.
void WalkResources(FileReader& file, bool little, int64_t start, int64_t end, TMakerResult& result)
{
    // The first byte decides the name layout for the whole walk. Nonzero means names end in two
    // NULs. Zero means each name is a length byte followed by its text, and that leading zero byte
    // itself is skipped.
    const bool nulNames = file.U8(static_cast<uint64_t>(start)) != 0;
    int64_t pos = nulNames ? start : start + 1;
    while (pos < end) {
        uint8_t signature[4];
        // A 4-byte signature, then a 2-byte id; the name starts 6 bytes in.
        file.ReadExact(static_cast<uint64_t>(pos), signature, 4);
        const uint16_t id = file.U16(static_cast<uint64_t>(pos + 4), little);
        pos += 6;
        std::string ownName;
        if (nulNames) {
            // Up to a NUL that follows another NUL, so an empty name of two NULs is consumed whole.
            char previous = 1;
            while (true) {
                // A name that runs to the block's end leaves no room for a size, so the walk
                // stops.
                if (pos >= end)
                    return;
                const char c = static_cast<char>(file.U8(static_cast<uint64_t>(pos++)));
                if (c == '\0' && previous == '\0')
                    break;
                ownName += c;
                previous = c;
            }
        } else {
            const uint8_t n = file.U8(static_cast<uint64_t>(pos));
            const std::vector<uint8_t> text = file.ReadRange(static_cast<uint64_t>(pos + 1), n);
            // Fewer bytes than the length byte states means the file ends inside the name.
            if (text.size() != n)
                return;
            ownName.assign(text.begin(), text.end());
            // The length byte plus the text is padded to an even count: n = 3 takes 1 + 3 = 4
            // bytes, while n = 0 or n = 4 takes 2 or 6.
            pos += 1 + (n % 2 == 1 ? n : n + 1);
        }
        // The 4-byte data size follows the name; it is read unsigned, so stated is never negative.
        const int64_t stated = file.U32(static_cast<uint64_t>(pos), little);
        pos += 4;
        // Length-prefixed resources pad their data to an even size; a pad byte
        // missing at the very end of the block is no fault.
        const int64_t size = nulNames ? stated : stated + stated % 2;
        const int64_t data = pos;
        if (stated > end - data)
            return; // claims more than the block holds
        // Blocks with another signature still advance pos by their size but add no item.
        if (std::memcmp(signature, "8BIM", 4) == 0) {
            // The default value is the padded size: stated 5 in a length-prefixed walk shows
            // 6Byte.
            std::string value = DecimalText(size) + "Byte";
            // For id 1036 whose first data word is 1, the offset points 28 bytes into the data, so
            // data at 1000 gives Offset:1028. Size is the whole padded data size, not the part
            // after that offset.
            if (id == 1036 && size >= 4 && file.U32(static_cast<uint64_t>(data), little) == 1) {
                value = "JPEG形式 (Offset:" + DecimalText(data + 4 + 24) + " Size:" + DecimalText(size) + ")";
            } else if (id == 1028) {
                // Only the position is recorded here and the value stays the size text; the
                // unpadded length is what bounds the later IPTC walk.
                result.IptcBlockOffset = ClampToInt32(data);
                result.IptcBlockLength = ClampToInt32(stated);
            } else if (id == 1030) {
                // Shows the second 4-byte word of the data as 8 hex digits; data shorter than 8
                // bytes gives an empty value.
                value = size >= 8 ? HexText(file.U32(static_cast<uint64_t>(data + 4), little), 8) : std::string();
            }
            AddItem(result, id, ResourceName(id, ownName), std::move(value));
        }
        // Moves by the padded size, which can pass end by the missing pad byte; the loop condition
        // then ends the walk.
        pos = data + size;
    }
}

// Names for record 1 datasets; nullptr marks an unknown dataset, which DescribeRecord then names
// by number.
const char* EnvelopeName(int dataset)
{
    switch (dataset) {
    case 0:
        return "モデルバージョン";
    case 5:
        return "送信先";
    case 20:
        return "ファイルフォーマット";
    case 22:
        return "ファイルフォーマットバージョン";
    case 30:
        return "サービスID";
    case 40:
        return "エンベロープ番号";
    case 50:
        return "プロダクトID ";
    case 60:
        return "エンベロープ優先度";
    case 70:
        return "送信日";
    case 80:
        return "送信時間";
    case 90:
        return "文字コード定義";
    default:
        return nullptr;
    }
}

// Names for record 2 datasets, from a table built on first use; returns nullptr when the dataset
// is absent.
const char* ApplicationName(int dataset)
{
    static const std::map<int, const char*> names = {
        { 0, "レコードバージョン" },
        { 5, "タイトル" },
        { 7, "編集ステータス" },
        { 10, "緊急度" },
        { 15, "カテゴリー" },
        { 20, "補足カテゴリー" },
        { 22, "固定識別子" },
        { 25, "キーワード" },
        { 30, "公開日" },
        { 35, "公開時間" },
        { 40, "特別指示" },
        { 45, "参照サービス" },
        { 55, "撮影日" },
        { 60, "撮影時間" },
        { 65, "生成媒体" },
        { 70, "生成プログラムバージョン" },
        { 75, "オブジェクトサイクル" },
        { 80, "撮影者" },
        { 85, "撮影者の肩書" },
        { 90, "発信地" },
        { 95, "都道府県名" },
        { 100, "国コード" },
        { 101, "国名" },
        { 103, "写真番号" },
        { 105, "サブタイトル" },
        { 110, "クレジット" },
        { 115, "オリジナル所有者" },
        { 116, "著作権情報" },
        { 120, "キャプション" },
        { 122, "キャプション作成者" },
        { 130, "イメージタイプ" },
        { 135, "言語ID" },
    };
    const auto it = names.find(dataset);
    return it == names.end() ? nullptr : it->second;
}

// The character set dataset 1:90 declares for the texts that follow it.
enum class IptcCharset { Undeclared, Utf8, Jis };

// ESC % G counts only at the very start of the data, while the JIS escapes count anywhere in it;
// UTF-8 is checked first.
IptcCharset DeclaredCharset(const std::vector<uint8_t>& data)
{
    const std::string_view escape(reinterpret_cast<const char*>(data.data()), data.size());
    if (escape.starts_with("\x1B%G"))
        return IptcCharset::Utf8;
    // JIS X 0208 (ESC $ B, or ESC $ @ for its 1978 edition): ISO-2022-JP texts.
    if (escape.find("\x1B$B") != std::string_view::npos || escape.find("\x1B$@") != std::string_view::npos)
        return IptcCharset::Jis;
    return IptcCharset::Undeclared;
}

// The declared charset only picks the decoder. A Jis declaration on a text without any ESC byte,
// and any undeclared text, go through DecodeIptcText and then DecodeFileText.
std::string IptcText(const std::vector<uint8_t>& data, IptcCharset charset)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    if (charset == IptcCharset::Utf8)
        return MakeValidUtf8(WithoutNul(data));
    // A text with escape sequences switches between JIS X 0208 and ASCII itself.
    if (charset == IptcCharset::Jis && bytes.find('\x1B') != std::string_view::npos)
        return DecodeJisText(WithoutNul(data));
    return DecodeFileText(DecodeIptcText(bytes));
}

// The name and value of one record 1 or 2 dataset; other records keep both empty.
void DescribeRecord(int record, int dataset, const std::vector<uint8_t>& data, IptcCharset charset, TIFDItem& item)
{
    // Record 1 datasets 0, 20, 22 and 90 are shown as hex and other known ones as text. An unknown
    // record 1 dataset gets a numbered name and an empty value.
    if (record == 1) {
        const char* name = EnvelopeName(dataset);
        item.Name = name ? name : "Unkown(" + DecimalText(dataset) + ")";
        if (dataset == 0 || dataset == 20 || dataset == 22 || dataset == 90)
            item.Value = HexBytes(data);
        else if (name)
            item.Value = DecodeFileText(WithoutNul(data));
    } else if (record == 2) {
        const char* name = ApplicationName(dataset);
        // Unknown record 2 datasets are named by record and dataset, such as 2,200. Only dataset 0
        // is shown as hex; every other value is decoded text.
        item.Name = name ? name : DecimalText(record) + "," + DecimalText(dataset);
        if (dataset == 0)
            item.Value = HexBytes(data);
        else
            item.Value = IptcText(data, charset);
    }
}

void WalkIptc(FileReader& file, bool little, int64_t start, int64_t end, TMakerResult& result)
{
    // Larger data sets than this are not plausible in a picture's metadata.
    constexpr uint64_t kMaxRecordBytes = 64u << 20;
    // The charset declared by the last 1:90 seen applies to every later record, and records before
    // it stay undeclared.
    IptcCharset charset = IptcCharset::Undeclared;
    int64_t pos = start;
    while (pos < end) {
        // Each record header is 5 bytes: marker, record, dataset and a 2-byte size.
        const uint8_t marker = file.U8(static_cast<uint64_t>(pos));
        const uint8_t record = file.U8(static_cast<uint64_t>(pos + 1));
        const uint8_t dataset = file.U8(static_cast<uint64_t>(pos + 2));
        uint64_t size = file.U16(static_cast<uint64_t>(pos + 3), little);
        pos += 5;
        if (size & 0x8000) {
            // Extended form: the low bits say how many following bytes hold the length.
            const uint64_t lengthBytes = size & 0x7FFF;
            if (lengthBytes == 0 || lengthBytes > 8)
                return;
            size = 0;
            for (uint64_t i = 0; i < lengthBytes; ++i)
                size = (size << 8) | file.U8(static_cast<uint64_t>(pos) + i);
            pos += static_cast<int64_t>(lengthBytes);
        }
        // Checked before the record's buffer is allocated, so a huge declared length ends the walk
        // instead of reserving that memory.
        if (size > kMaxRecordBytes)
            return;
        // Only records with marker 0x1C are read and added; others are skipped by their size.
        if (marker == 0x1C) {
            // ReadExact throws ExifReadError when the file ends inside the data, and the vector
            // can throw bad_alloc; ReadIptcRecords catches both and keeps the items read so far.
            std::vector<uint8_t> data(size);
            file.ReadExact(static_cast<uint64_t>(pos), data.data(), data.size());
            if (record == 1 && dataset == 90)
                charset = DeclaredCharset(data);
            TIFDItem item;
            // Record 2, dataset 120 gives key 632. Records other than 1 and 2 are still added,
            // with an empty name and value.
            item.Key = record * 256 + dataset;
            DescribeRecord(record, dataset, data, charset, item);
            AddItem(result, item.Key, std::move(item.Name), std::move(item.Value));
        }
        pos += static_cast<int64_t>(size);
    }
}

// Leaves IptcBlockOffset and IptcBlockLength untouched; only ReadPhotoshopResources clears those.
void ResetResult(TMakerResult& result)
{
    result.Count = 0;
    result.Items.clear();
}

} // namespace

void ReadPhotoshopResources(FileReader& file, bool littleEndian, int64_t start, TMakerResult& result, int64_t length)
{
    ResetResult(result);
    result.IptcBlockOffset = 0;
    result.IptcBlockLength = 0;
    // A negative start or a non-positive length returns an empty result with no IPTC block.
    if (start < 0 || length <= 0)
        return;
    try {
        WalkResources(file, littleEndian, start, start + length, result);
    } catch (const ExifReadError&) {
        // What was read stays.
    }
}

void ReadIptcRecords(FileReader& file, bool littleEndian, int64_t start, TMakerResult& result, int64_t length)
{
    ResetResult(result);
    if (start < 0 || length <= 0)
        return;
    // Unlike the resource walk, this also catches bad_alloc from a record buffer whose size comes
    // from the file, up to 64 MiB.
    try {
        WalkIptc(file, littleEndian, start, start + length, result);
    } catch (const ExifReadError&) {
    } catch (const std::bad_alloc&) {
    }
}

TPhotoshopData ReadPhotoshopData(const std::string& fileName, const PhotoshopLocator& locator)
{
    TPhotoshopData out;
    // Offset 0 means no metadata was located, so the file is not even opened.
    if (locator.Offset == 0)
        return out;
    FileReader file(fileName);
    out.Opened = file.Opened();
    if (!out.Opened)
        return out;
    // Source 2 is a bare IPTC block, so no resource walk runs and Resources stays default.
    if (locator.Source == 2) {
        ReadIptcRecords(file, false, locator.Offset, out.Iptc, locator.Length);
        return out;
    }
    ReadPhotoshopResources(file, false, locator.Offset, out.Resources, locator.Length);
    // Offset 0 means no resource 1028 was found, since ReadPhotoshopResources clears it on entry;
    // both walks here pass false as the byte order flag.
    if (out.Resources.IptcBlockOffset != 0)
        ReadIptcRecords(file, false, out.Resources.IptcBlockOffset, out.Iptc, out.Resources.IptcBlockLength);
    return out;
}

} // namespace metadata
