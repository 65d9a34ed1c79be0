/*
 * Turns the flat list of records into the items shown, and back again. JoinPairs moves each raw
 * under the JPEG or HEIF record with the same stem, and the mark filter moves refused items into
 * Hidden(). UnfoldCatalogue undoes both, so FoldCatalogue always joins, filters and sorts starting
 * from every record at top level. Each public function takes the catalogue's recursive lock, which
 * lets FoldCatalogue call UnfoldCatalogue and SortCatalogue while holding it.
 */
#include "catalogue/CatalogueView.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace catalogue {

namespace {

using Records = std::vector<std::unique_ptr<TImageCache>>;

bool ShowsPair(uint8_t kind)
{
    return IsJpegKind(kind) || kind == kKindHeif;
}

// The path without its extension: what the two files of a pair share.
std::string_view Stem(const std::string& fileName)
{
    const size_t slash = fileName.rfind('/');
    const size_t dot = fileName.rfind('.');
    // A dot before the last slash belongs to a folder name: "/a.b/IMG" has no extension and is its
    // own stem.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return fileName;
    // For example, "/p/IMG_1.JPG" and "/p/IMG_1.CR2" share "/p/IMG_1"; the bytes must match
    // exactly, so "img_1.jpg" does not pair with "IMG_1.CR2".
    return std::string_view(fileName).substr(0, dot);
}

void JoinPairs(Records& records)
{
    struct Group {
        size_t shown = SIZE_MAX;
        size_t raw = SIZE_MAX;
    };
    std::unordered_map<std::string_view, Group> groups;
    groups.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const uint8_t kind = records[i]->FileKind;
        if (!ShowsPair(kind) && !IsRawKind(kind))
            continue;
        // The keys view the records' own names, which stay put because no record is added or
        // removed while the map is filled.
        Group& g = groups[Stem(records[i]->FileName)];
        size_t& slot = IsRawKind(kind) ? g.raw : g.shown;
        // Of several files of a kind (IMG.JPG and IMG.jpeg) the first by name pairs.
        if (slot == SIZE_MAX || records[i]->FileName < records[slot]->FileName)
            slot = i;
    }
    bool joined = false;
    for (auto& [stem, g] : groups) {
        if (g.shown == SIZE_MAX || g.raw == SIZE_MAX)
            continue;
        // This leaves a null slot where the raw was. Each group has one raw slot, so no raw is
        // moved twice; the erase below drops the nulls, and is skipped when nothing was joined.
        records[g.shown]->Partner = std::move(records[g.raw]);
        joined = true;
    }
    if (joined)
        records.erase(std::remove(records.begin(), records.end(), nullptr), records.end());
}

} // namespace

bool TMarkFilter::Passes(const TImageCache& item) const
{
    // A pair counts as read when either file's marks are read; until then, the item passes.
    if (!Active() || !(item.MarksRead || (item.Partner && item.Partner->MarksRead)))
        return true;
    const metadata::Marks marks = ItemMarks(item);
    if (hideRejects && marks.rating == metadata::kRejected)
        return false;
    if (minRating > 0 && marks.rating < minRating)
        return false;
    return label == metadata::ColourLabel::None || marks.label == label;
}

metadata::Marks ItemMarks(const TImageCache& item)
{
    // Marks equal to the default-constructed value mean the JPEG has none of its own.
    if (item.Partner && item.Marks == metadata::Marks {})
        return item.Partner->Marks;
    return item.Marks;
}

void UnfoldCatalogue(TCatalogue& catalogue)
{
    std::lock_guard lock(catalogue.Mutex());
    Records& records = catalogue.Records();
    for (auto& item : catalogue.Hidden())
        records.push_back(std::move(item));
    catalogue.Hidden().clear();
    // The count is taken first, so partners appended below are not scanned again.
    const size_t items = records.size();
    for (size_t i = 0; i < items; ++i)
        if (records[i]->Partner)
            records.push_back(std::move(records[i]->Partner));
}

void FoldCatalogue(TCatalogue& catalogue, const TViewRules& rules, SortOrder order)
{
    std::lock_guard lock(catalogue.Mutex());
    UnfoldCatalogue(catalogue);
    Records& records = catalogue.Records();
    if (rules.pairRawJpeg)
        JoinPairs(records);
    if (rules.filter.Active()) {
        // The stable partition keeps the passing items in order and puts the refused ones at the
        // tail; they are moved into Hidden(), and their null slots are then erased.
        const auto refused = std::stable_partition(records.begin(), records.end(),
            [&](const std::unique_ptr<TImageCache>& item) { return rules.filter.Passes(*item); });
        for (auto it = refused; it != records.end(); ++it)
            catalogue.Hidden().push_back(std::move(*it));
        records.erase(refused, records.end());
    }
    SortCatalogue(catalogue, order);
}

bool RefusedNow(const TCatalogue& catalogue, int index, const TMarkFilter& filter)
{
    std::lock_guard lock(catalogue.Mutex());
    // An index out of range gives false instead of reaching At, which would throw.
    return index >= 0 && index < catalogue.Count() && !filter.Passes(catalogue.At(index));
}

void ForEachRecord(TCatalogue& catalogue, const std::function<void(TImageCache&)>& visit)
{
    std::lock_guard lock(catalogue.Mutex());
    // Hidden items are visited after the shown ones, and each record is followed by its partner.
    for (Records* list : { &catalogue.Records(), &catalogue.Hidden() })
        for (auto& item : *list) {
            visit(*item);
            if (item->Partner)
                visit(*item->Partner);
        }
}

} // namespace catalogue
