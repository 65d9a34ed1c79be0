/*
 * Looks up, validates and writes entries in the shared thumbnail cache. Describe turns a regular,
 * readable file outside the cache into its URI, MD5 name, seconds mtime and size. Find and
 * HasFailure read PNG entries and accept one only when its URI and mtime text chunks match, plus
 * its size chunk if present. Store and StoreFailure write through Write, which makes the folders
 * first. A mutex guards the lazily resolved root and a one-folder cache of the last inside check.
 */
#include "catalogue/SharedThumbnails.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "catalogue/ThumbnailPng.h"
#include "imaging/ImageIO.h"
#include "imaging/SavePicture.h"
#include "platform/Md5.h"
#include "platform/PathName.h"

#ifndef VOVIRO_VERSION
#define VOVIRO_VERSION "0"
#endif

namespace catalogue {

namespace {

// These are the text-chunk keys that an entry carries and that Matches and Find read back.
const std::string kUriKey = "Thumb::URI";
const std::string kMTimeKey = "Thumb::MTime";
const std::string kSizeKey = "Thumb::Size";
const std::string kWidthKey = "Thumb::Image::Width";
const std::string kHeightKey = "Thumb::Image::Height";

// The links of a path resolved; empty when it does not exist.
std::string RealPath(const std::string& path)
{
    // realpath with a null buffer returns a malloc'd string, which is freed below.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string result(real);
    std::free(real);
    return result;
}

// Example: "/a/b/c" is below "/a/b", but "/a/bc" is not and neither is "/a/b" itself, because the
// next character must be '/'.
bool Below(const std::string& path, const std::string& folder)
{
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
        && path[folder.size()] == '/';
}

// Makes the folder and any missing folder above it, each new one mode 0700.
bool MakeFolders(const std::string& folder)
{
    struct stat st { };
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = platform::FolderOf(folder);
    // The recursion climbs until it reaches an existing folder, "/", "." or a path that is its own
    // parent.
    if (parent != folder && parent != "/" && parent != "." && !MakeFolders(parent))
        return false;
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // The umask may have taken bits the standard asks for.
        ::chmod(folder.c_str(), 0700);
        return true;
    }
    // A folder made by someone else between the stat and the mkdir counts as made.
    return errno == EEXIST;
}

// The whole text must parse. "12" gives 12, "12x" or a missing chunk gives none.
template <typename T> std::optional<T> Number(const std::string* text)
{
    if (!text)
        return std::nullopt;
    T value {};
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Whether an entry speaks of this very file as it is now.
bool Matches(const TPngTexts& texts, const TCachedOriginal& original)
{
    const std::string* uri = FindPngText(texts, kUriKey);
    // A missing or malformed MTime yields an empty optional, which never equals the file's mtime.
    if (!uri || *uri != original.uri || Number<int64_t>(FindPngText(texts, kMTimeKey)) != original.mtime)
        return false;
    // A size, when recorded, must agree too.
    const std::string* size = FindPngText(texts, kSizeKey);
    // An unparsable size fails the match, while an absent one passes.
    return !size || Number<uint64_t>(size) == original.size;
}

int32_t PositiveNumber(const TPngTexts& texts, const std::string& key)
{
    const auto value = Number<int32_t>(FindPngText(texts, key));
    // For example, "-5", "0" or "abc" all give 0, which callers read as unknown.
    return value && *value > 0 ? *value : 0;
}

} // namespace

// The root is made absolute so that Below can compare it with the absolute paths passed to Inside.
TSharedThumbnails::TSharedThumbnails(const std::string& root)
    : root_(platform::AbsolutePath(root))
{
}

// Only the root is copied, because the mutex cannot be copied. The copy resolves its own real root
// and folder cache afresh.
TSharedThumbnails::TSharedThumbnails(const TSharedThumbnails& other)
    : root_(other.root_)
{
}

std::optional<TSharedThumbnails> TSharedThumbnails::FromEnvironment()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return TSharedThumbnails(std::string(cache) + "/thumbnails");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return TSharedThumbnails(std::string(home) + "/.cache/thumbnails");
    return std::nullopt;
}

std::string TSharedThumbnails::FailFolderName()
{
    return std::string("voviro-") + VOVIRO_VERSION;
}

std::string TSharedThumbnails::LargePath(const TCachedOriginal& original) const
{
    return root_ + "/large/" + original.hash + ".png";
}

std::string TSharedThumbnails::NormalPath(const TCachedOriginal& original) const
{
    return root_ + "/normal/" + original.hash + ".png";
}

std::string TSharedThumbnails::FailPath(const TCachedOriginal& original) const
{
    return root_ + "/fail/" + FailFolderName() + "/" + original.hash + ".png";
}

bool TSharedThumbnails::Inside(const std::string& absolutePath) const
{
    // The plain prefix check needs no lock and no file-system call.
    if (Below(absolutePath, root_))
        return true;
    std::lock_guard lock(checkedMutex_);
    // The cache may have been made since the last look.
    if (realRoot_.empty())
        realRoot_ = RealPath(root_);
    // A root that cannot be resolved does not exist yet, so nothing can lie inside it.
    if (realRoot_.empty())
        return false;
    if (Below(absolutePath, realRoot_))
        return true;
    // Through links: the file's folder resolved, once per folder.
    const std::string folder = platform::FolderOf(absolutePath);
    if (folder != checkedFolder_) {
        const std::string real = RealPath(folder);
        checkedFolder_ = folder;
        // A folder that cannot be resolved gives an empty string, which matches neither test.
        checkedInside_ = real == realRoot_ || Below(real, realRoot_);
    }
    return checkedInside_;
}

std::optional<TCachedOriginal> TSharedThumbnails::Describe(const std::string& path) const
{
    const std::string absolute = platform::AbsolutePath(path);
    if (Inside(absolute))
        return std::nullopt;
    // O_NONBLOCK keeps the open of a FIFO or device from hanging. The fstat below then rejects
    // anything that is not a regular file.
    const int fd = ::open(absolute.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st { };
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular)
        return std::nullopt;
    TCachedOriginal original;
    original.uri = platform::FileUri(absolute);
    original.hash = platform::Md5Hex(original.uri);
    // Only whole seconds are kept, because the MTime chunk is written and compared as an integer
    // of seconds.
    original.mtime = st.st_mtim.tv_sec;
    original.size = static_cast<uint64_t>(st.st_size);
    return original;
}

bool TSharedThumbnails::Find(const TCachedOriginal& original, int boxWidth, int boxHeight, TFoundThumbnail& found) const
{
    // Entries lacking either chunk are rejected before the validity callback runs.
    static const std::vector<std::string> required { kUriKey, kMTimeKey };
    TPngTexts texts;
    const auto valid = [&](int, int, const TPngTexts& t) { return Matches(t, original); };
    bool ok = ReadThumbnailPng(LargePath(original), kLargeThumbnailSize, required, valid, found.picture, texts);
    if (!ok) {
        // A normal thumbnail serves when the cell would not have to enlarge it.
        const auto sufficient = [&](int width, int height, const TPngTexts& t) {
            const imaging::Rect fit = imaging::FitRect(width, height, boxWidth, boxHeight);
            // The normal entry is accepted only if the rectangle fitted to the box is no larger
            // than the stored picture, so the cell never upscales it.
            return fit.Width() <= width && fit.Height() <= height && Matches(t, original);
        };
        ok = ReadThumbnailPng(NormalPath(original), kNormalThumbnailSize, required, sufficient, found.picture, texts);
    }
    if (!ok)
        return false;
    // These are 0 when the entry records no picture size.
    found.imageWidth = PositiveNumber(texts, kWidthKey);
    found.imageHeight = PositiveNumber(texts, kHeightKey);
    return true;
}

bool TSharedThumbnails::HasFailure(const TCachedOriginal& original) const
{
    // A failure entry made before the file last changed fails Matches, so the file is tried again.
    static const std::vector<std::string> required { kUriKey, kMTimeKey };
    imaging::Bitmap picture;
    TPngTexts texts;
    return ReadThumbnailPng(
        FailPath(original), kLargeThumbnailSize, required,
        [&](int, int, const TPngTexts& t) { return Matches(t, original); }, picture, texts);
}

bool TSharedThumbnails::Store(
    const TCachedOriginal& original, const imaging::Bitmap& thumbnail, int32_t imageWidth, int32_t imageHeight) const
{
    // An empty thumbnail or one larger than 256 on a side is refused without touching the disk.
    if (thumbnail.Empty() || thumbnail.Width() > kLargeThumbnailSize || thumbnail.Height() > kLargeThumbnailSize)
        return false;
    return Write(root_ + "/large", original.hash + ".png", thumbnail, original, imageWidth, imageHeight);
}

bool TSharedThumbnails::StoreFailure(const TCachedOriginal& original) const
{
    // A failure entry is a one-pixel PNG whose meaning lies in its texts. Passing 0 sizes leaves
    // out the image-size chunks.
    imaging::Bitmap dot(1, 1);
    return Write(root_ + "/fail/" + FailFolderName(), original.hash + ".png", dot, original, 0, 0);
}

bool TSharedThumbnails::Write(const std::string& folder, const std::string& name, const imaging::Bitmap& picture,
    const TCachedOriginal& original, int32_t imageWidth, int32_t imageHeight) const
{
    imaging::SaveOptions options;
    options.format = imaging::SaveFormat::Png;
    // Stored, not deflated: an entry is read back eight times as fast (a folder opened again
    // shows at once) and written without delay, for about twice the disk space.
    options.pngLevel = 0;
    options.threads = 1;
    options.mode = 0600;
    // An entry lost in a crash is only made again; readers never see a half-written one.
    options.durable = false;
    options.pngTexts = { { kUriKey, original.uri }, { kMTimeKey, std::to_string(original.mtime) },
        { kSizeKey, std::to_string(original.size) } };
    // Size chunks are written only when both are positive, so Find never reads back a
    // half-recorded size.
    if (imageWidth > 0 && imageHeight > 0) {
        options.pngTexts.push_back({ kWidthKey, std::to_string(imageWidth) });
        options.pngTexts.push_back({ kHeightKey, std::to_string(imageHeight) });
    }
    options.pngTexts.push_back({ "Software", std::string("Voviro ") + VOVIRO_VERSION });
    // If the folders cannot be made, nothing is saved and false is returned.
    return MakeFolders(folder) && imaging::SavePicture(folder + "/" + name, picture, options).Ok();
}

} // namespace catalogue
