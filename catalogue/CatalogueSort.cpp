// The sort orders of the catalogue.
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueView.h"
#include "metadata/ExifData.h"

namespace catalogue {

int CompareNoCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (true) {
        // Equal bytes are equal after folding too: skip them quickly (names
        // in one folder share the whole folder path).
        i = static_cast<size_t>(std::mismatch(a.begin() + i, a.begin() + n, b.begin() + i).first - a.begin());
        if (i == n)
            break;
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        // Letters fold to upper case, so "_" sorts after every letter.
        if (ca >= 'a' && ca <= 'z')
            ca = static_cast<unsigned char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z')
            cb = static_cast<unsigned char>(cb - 'a' + 'A');
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::optional<double> NumberOfValueText(std::string_view text)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' '; };
    size_t i = 0;
    while (i < text.size() && letter(text[i]))
        ++i;
    // A decimal number from i: digits, then a fraction; its end in `end`.
    const auto decimal = [&](size_t from, size_t& end) -> std::optional<double> {
        end = from;
        while (end < text.size() && digit(text[end]))
            ++end;
        if (end == from)
            return std::nullopt;
        if (end + 1 < text.size() && text[end] == '.' && digit(text[end + 1]))
            for (++end; end < text.size() && digit(text[end]);)
                ++end;
        return std::strtod(std::string(text.substr(from, end - from)).c_str(), nullptr);
    };
    double sign = 1.0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        sign = text[i++] == '-' ? -1.0 : 1.0;
    size_t end = 0;
    std::optional<double> value = decimal(i, end);
    if (!value)
        return std::nullopt;
    if (end < text.size() && text[end] == '/') {
        size_t denominatorEnd = 0;
        const std::optional<double> denominator = decimal(end + 1, denominatorEnd);
        if (!denominator || *denominator == 0)
            return std::nullopt;
        *value /= *denominator;
        end = denominatorEnd;
    }
    // What follows is a unit ("秒", "(mm)"); more digits make a date, a list or a ratio.
    if (std::any_of(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(), digit))
        return std::nullopt;
    return sign * *value;
}

namespace {

using Records = std::vector<std::unique_ptr<TImageCache>>;

// By name without regard to case; names that differ only in case by their bytes.
bool NameLess(const TImageCache& a, const TImageCache& b)
{
    const int order = CompareNoCase(a.FileName, b.FileName);
    return order != 0 ? order < 0 : a.FileName < b.FileName;
}

// Records with equal keys (one camera's picture size, a burst within one
// second) come in name order, not in whatever order the sort leaves them.
template <typename Less> void SortRecords(Records& records, Less less)
{
    std::sort(records.begin(), records.end(),
        [&](const std::unique_ptr<TImageCache>& a, const std::unique_ptr<TImageCache>& b) {
            if (less(*a, *b))
                return true;
            if (less(*b, *a))
                return false;
            return NameLess(*a, *b);
        });
}

// Records without metadata first, then those without the item, then the items
// that read as a number by that number, then the rest by their text; the keys
// are made once per record rather than once per comparison.
void SortByMetaItem(Records& records, int32_t tag)
{
    struct Keyed {
        int group; // 0 no metadata, 1 no text, 2 a number, 3 other text
        double number;
        std::string text;
        std::unique_ptr<TImageCache> record;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(records.size());
    for (auto& r : records) {
        std::string text = r->Exif ? metadata::GetExifValueText(tag, *r->Exif) : std::string();
        const std::optional<double> number = NumberOfValueText(text);
        const int group = !r->Exif ? 0 : text.empty() ? 1 : number ? 2 : 3;
        keyed.push_back({ group, number.value_or(0.0), std::move(text), std::move(r) });
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.group == 2 && a.number != b.number)
            return a.number < b.number;
        if (const int order = a.group != 0 ? CompareNoCase(a.text, b.text) : 0; order != 0)
            return order < 0;
        return NameLess(*a.record, *b.record);
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        records[i] = std::move(keyed[i].record);
}

} // namespace

void SortCatalogue(TCatalogue& catalogue, SortOrder order)
{
    std::lock_guard lock(catalogue.Mutex());
    Records& records = catalogue.Records();
    switch (order.kind) {
    case 0:
        SortRecords(records, NameLess);
        break;
    case 1:
        SortRecords(records, [](const TImageCache& a, const TImageCache& b) { return a.FileKind < b.FileKind; });
        break;
    case 2:
        SortRecords(records, [](const TImageCache& a, const TImageCache& b) { return a.FileTime < b.FileTime; });
        break;
    case 3:
        SortRecords(records, [](const TImageCache& a, const TImageCache& b) { return a.FileSize < b.FileSize; });
        break;
    case 4:
        SortRecords(records, [](const TImageCache& a, const TImageCache& b) {
            return static_cast<int64_t>(a.ImageWidth) * a.ImageHeight
                < static_cast<int64_t>(b.ImageWidth) * b.ImageHeight;
        });
        break;
    case 5:
        SortRecords(records,
            [](const TImageCache& a, const TImageCache& b) { return ItemMarks(a).rating > ItemMarks(b).rating; });
        break;
    case 6:
        SortRecords(records, [](const TImageCache& a, const TImageCache& b) {
            // No label (0) after the five colours.
            const auto key = [](const TImageCache& r) { return (static_cast<int>(ItemMarks(r).label) + 5) % 6; };
            return key(a) < key(b);
        });
        break;
    case -1:
        SortByMetaItem(records, order.tag);
        break;
    default:
        break; // unknown orders keep the listing order
    }
}

} // namespace catalogue
