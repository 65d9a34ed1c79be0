#pragma once
// One catalogue record per listed image file, and the catalogue itself: the
// ordered records of the open folder under one re-entrant lock shared by the
// main thread and the thumbnail maker.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "metadata/ExifData.h"
#include "metadata/Marks.h"

namespace catalogue {

// File kind codes (FileKind).
enum FileKindCode : uint8_t {
    kKindUnknown = 0,
    kKindExifJpeg = 1,
    kKindExifTiff = 2,
    kKindJpeg = 3,
    kKindTiff = 4,
    kKindBitmap = 5,
    kKindPng = 6,
    kKindGif = 7,
    kKindPcx = 8,
    kKindTiffEp = 10,
    // Camera raws, shown through their embedded previews.
    kKindCr2 = 20,
    kKindCr3 = 21,
    kKindNef = 22,
    kKindNrw = 23,
    kKindArw = 24,
    kKindSr2 = 25,
    kKindSrf = 26,
    kKindDng = 27,
    kKindRaf = 28,
    kKindRw2 = 29,
    kKindOrf = 30,
    kKindPef = 31,
    kKindSrw = 32,
    // Pictures of today's phones and the web.
    kKindHeif = 40,
    kKindAvif = 41,
    kKindWebP = 42,
    kKindJxl = 43,
};

// The two JPEG kinds, for which the JPEG-only commands are offered.
inline bool IsJpegKind(uint8_t kind)
{
    return kind == kKindExifJpeg || kind == kKindJpeg;
}

inline bool IsRawKind(uint8_t kind)
{
    return kind >= kKindCr2 && kind <= kKindSrw;
}

// The raws and the HEIF, AVIF, WebP and JPEG XL pictures: kinds whose file
// content is checked by the thumbnail maker, and whose metadata, when they
// carry any, is kept whatever container held it.
inline bool IsModernKind(uint8_t kind)
{
    return IsRawKind(kind) || (kind >= kKindHeif && kind <= kKindJxl);
}

// Whether a record's kind carries shooting data to show (Exif photos, and the
// modern kinds and PNG pictures that had metadata).
inline bool HasShootingDataKind(uint8_t kind, bool hasMetadata)
{
    return kind == kKindExifJpeg || kind == kKindExifTiff || ((IsModernKind(kind) || kind == kKindPng) && hasMetadata);
}

struct TImageCache {
    std::string FileName; // folder (ending in '/') + name
    uint8_t FileKind = 0;
    std::string SizeText;
    std::string DateText;
    uint32_t FileTime = 0; // packed DOS date-time, local time, date in the high word
    uint32_t FileSize = 0; // low 32 bits of the size
    int32_t ImageWidth = 0;
    int32_t ImageHeight = 0;
    uint8_t ThumbState = 0; // 0 not visited, 10 visited by the thumbnail maker
    std::unique_ptr<metadata::TExifData> Exif;
    int32_t ThumbOffset = -1;
    uint8_t HistState = 0; // 10 = histogram blocks stored at HistOffset
    int32_t HistOffset = 0;
    uint8_t Rotation = 0; // quarter turns clockwise, 0..3
    bool Flipped = false;
    bool Mirrored = false;
    bool Checked = false;
    int32_t IccOffset = 0;
    int32_t IccLength = 0;
    bool HasComment = false;
    std::string Comment;
    int32_t IptcKind = 0;
    int32_t IptcOffset = 0;
    int32_t IptcLength = 0;
    bool ReadOnly = false;
    // The culling marks as shown, and whether they have been read from the
    // file's XMP and sidecars yet.
    metadata::Marks Marks;
    bool MarksRead = false;
    uint32_t MarksEdits = 0; // counts the user's changes, so a read begun before one does not undo it
    // The raw file of a RAW+JPEG pair that this record (the JPEG or HEIF)
    // stands for in the views; null when the record is no such pair.
    std::unique_ptr<TImageCache> Partner;
};

// The ordered records of the open folder. Every access to records takes the
// lock (re-entrant for the thread that holds it); use LockedItem for one record.
class TCatalogue {
public:
    std::recursive_mutex& Mutex() const { return mutex_; }
    // Callers hold the lock for these.
    int Count() const { return static_cast<int>(records_.size()); }
    TImageCache& At(int index) { return *records_.at(static_cast<size_t>(index)); }
    const TImageCache& At(int index) const { return *records_.at(static_cast<size_t>(index)); }
    std::vector<std::unique_ptr<TImageCache>>& Records() { return records_; }
    // The items a filter leaves out of the views (catalogue/CatalogueView.h):
    // kept with all their data but not counted, not indexed and not sorted.
    std::vector<std::unique_ptr<TImageCache>>& Hidden() { return hidden_; }

private:
    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<TImageCache>> records_;
    std::vector<std::unique_ptr<TImageCache>> hidden_;
};

// Holds the catalogue's lock for as long as it lives and gives the record at
// an index; the lock is released on every path out, failures included.
class LockedItem {
public:
    LockedItem(TCatalogue& catalogue, int index)
        : lock_(catalogue.Mutex())
        , record_(&catalogue.At(index))
    {
    }
    TImageCache* operator->() const { return record_; }
    TImageCache& operator*() const { return *record_; }

private:
    std::unique_lock<std::recursive_mutex> lock_;
    TImageCache* record_;
};

} // namespace catalogue
