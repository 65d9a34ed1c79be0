#pragma once
// What of the listed files the views show: RAW+JPEG pairs joined into one
// item, and the items a mark filter leaves out. The catalogue's records are
// then the items shown, in order; a pair's raw hangs under its JPEG
// (TImageCache::Partner) and the items left out wait in TCatalogue::Hidden(),
// so every index-based part of the program works on the items shown.

#include <functional>

#include "catalogue/Catalogue.h"
#include "metadata/Marks.h"

namespace catalogue {

// Which items are shown by their marks. An item whose marks are not read yet
// is shown.
struct TMarkFilter {
    int minRating = 0; // 1..5: only items rated at least this; 0 any
    metadata::ColourLabel label = metadata::ColourLabel::None; // only this label; None any
    bool hideRejects = false;
    bool Active() const { return minRating > 0 || label != metadata::ColourLabel::None || hideRejects; }
    bool Passes(const TImageCache& item) const;
    bool operator==(const TMarkFilter&) const = default;
};

struct TViewRules {
    // A raw and a JPEG or HEIF file of one name in one folder are one item,
    // shown by the JPEG (or HEIF), the raw its partner.
    bool pairRawJpeg = true;
    TMarkFilter filter;
};

// The marks an item shows: its own, or, where it has none, its partner's.
metadata::Marks ItemMarks(const TImageCache& item);

// Puts every record back among the records (partners and hidden items),
// unsorted. Takes the lock.
void UnfoldCatalogue(TCatalogue& catalogue);
// Unfolds, then joins the pairs, leaves out what the filter refuses and sorts
// the items shown. Takes the lock.
void FoldCatalogue(TCatalogue& catalogue, const TViewRules& rules, SortOrder order);
// Whether the item at index (shown) is refused by the filter now (after its
// marks changed); the caller folds again to leave it out.
bool RefusedNow(const TCatalogue& catalogue, int index, const TMarkFilter& filter);

// Every record of the catalogue, shown, partner and hidden alike, under the lock.
void ForEachRecord(TCatalogue& catalogue, const std::function<void(TImageCache&)>& visit);

} // namespace catalogue
