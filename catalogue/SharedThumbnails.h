#pragma once
// The desktop's shared thumbnail cache (the freedesktop Thumbnail Managing
// Standard), read and written by file managers and viewers alike: PNG files
// in $XDG_CACHE_HOME/thumbnails/large (at most 256 pixels a side) and normal
// (128), named by the MD5 of the file's URI, carrying the URI and the file's
// modification time in text chunks; a thumbnail whose URI or time does not
// match is stale. Files that could not be made into thumbnails get an entry
// in fail/voviro-<version>/ so they are not tried on every visit. Entries are
// written to a temporary file in their own folder and renamed into place,
// mode 0600, in folders made with mode 0700. Thread-safe.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "imaging/Bitmap.h"

namespace catalogue {

inline constexpr int kLargeThumbnailSize = 256;
inline constexpr int kNormalThumbnailSize = 128;

// A file as the cache knows it.
struct TCachedOriginal {
    std::string uri;
    std::string hash; // the MD5 of the URI in hexadecimal: the entry's name without ".png"
    int64_t mtime = 0; // seconds since 1970
    uint64_t size = 0;
};

// A valid thumbnail taken from the cache.
struct TFoundThumbnail {
    imaging::Bitmap picture;
    // The picture's own size as the entry records it (Thumb::Image::Width,
    // Thumb::Image::Height); 0 when it does not.
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
};

class TSharedThumbnails {
public:
    // root: the cache folder (".../thumbnails").
    explicit TSharedThumbnails(const std::string& root);
    TSharedThumbnails(const TSharedThumbnails& other);
    // $XDG_CACHE_HOME/thumbnails, else $HOME/.cache/thumbnails; none when
    // neither gives an absolute folder.
    static std::optional<TSharedThumbnails> FromEnvironment();

    const std::string& Root() const { return root_; }
    // "voviro-<version>", the folder of this program's failure entries under fail/.
    static std::string FailFolderName();

    // The file's identity in the cache. None for a file that cannot be read
    // (nothing is then read from or written to the cache for it) and for a
    // file inside the cache folder itself, which is never thumbnailed.
    std::optional<TCachedOriginal> Describe(const std::string& path) const;

    // A valid thumbnail of the file: the large one, else the normal one when
    // fitting it into boxWidth × boxHeight does not enlarge it.
    bool Find(const TCachedOriginal& original, int boxWidth, int boxHeight, TFoundThumbnail& found) const;
    // Whether a valid failure entry of this program says the file cannot be made.
    bool HasFailure(const TCachedOriginal& original) const;

    // Writes the large thumbnail (at most 256 pixels a side) with the picture's
    // size; false when nothing was written (a cache folder that cannot be
    // written leaves everything else working).
    bool Store(const TCachedOriginal& original, const imaging::Bitmap& thumbnail, int32_t imageWidth,
        int32_t imageHeight) const;
    bool StoreFailure(const TCachedOriginal& original) const;

    // Where the entries of a file are.
    std::string LargePath(const TCachedOriginal& original) const;
    std::string NormalPath(const TCachedOriginal& original) const;
    std::string FailPath(const TCachedOriginal& original) const;

private:
    bool Inside(const std::string& absolutePath) const;
    bool Write(const std::string& folder, const std::string& name, const imaging::Bitmap& picture,
        const TCachedOriginal& original, int32_t imageWidth, int32_t imageHeight) const;

    std::string root_;
    // The root with its links resolved, once it exists, and the last folder
    // checked for lying inside the cache (a pass asks for one folder's files).
    mutable std::mutex checkedMutex_;
    mutable std::string realRoot_;
    mutable std::string checkedFolder_;
    mutable bool checkedInside_ = false;
};

} // namespace catalogue
