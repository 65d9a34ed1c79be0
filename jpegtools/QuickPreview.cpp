#include "jpegtools/QuickPreview.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <vector>

#include "imaging/FileBuffer.h"
#include "imaging/ImageIO.h"
#include "jpegtools/MpfIndex.h"

namespace jpegtools {

namespace {

// The segments before the picture data that an MPF index stands among.
constexpr size_t kHeadBytes = 256 * 1024;

class File {
public:
    explicit File(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~File()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool Read(uint64_t at, size_t size, std::vector<uint8_t>& out) const
    {
        out.resize(size);
        size_t got = 0;
        while (fd_ >= 0 && got < size) {
            const ssize_t n = ::pread(fd_, out.data() + got, size - got, static_cast<off_t>(at + got));
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        out.resize(got);
        return fd_ >= 0;
    }

private:
    int fd_;
};

bool SameShape(int w, int h, int fullWidth, int fullHeight)
{
    return w > 0 && h > 0 && std::abs(double(w) / h - double(fullWidth) / fullHeight) <= 0.01 * fullWidth / fullHeight;
}

// The MPF preview to show: of the stored pictures with the photo's shape and
// smaller than it, the smallest covering the fitted box, else the largest.
bool LoadMpfPreview(const File& file, const std::vector<uint8_t>& head, int boxWidth, int boxHeight, QuickPreview& out)
{
    MpfIndex index;
    if (FindMpfIndex(head.data(), head.size(), index) != MpfFound::Index)
        return false;
    const int scale = imaging::JpegScaleForBox(out.fullWidth, out.fullHeight, boxWidth, boxHeight);
    const double needWidth = std::ceil(double(out.fullWidth) * scale / 8);
    std::vector<uint8_t> best;
    int bestWidth = 0;
    for (size_t k = 1; k < index.entries.size(); ++k) {
        const MpfEntry& e = index.entries[k];
        if (e.offset == 0 || e.size < 4)
            continue;
        std::vector<uint8_t> bytes;
        if (!file.Read(uint64_t(index.base) + e.offset, e.size, bytes) || bytes.size() != e.size)
            continue;
        int w = 0, h = 0;
        if (!imaging::ReadJpegSizeMemory(bytes.data(), bytes.size(), w, h) || w >= out.fullWidth
            || !SameShape(w, h, out.fullWidth, out.fullHeight))
            continue;
        const bool covers = w >= needWidth, bestCovers = bestWidth >= needWidth;
        if (bestWidth == 0 || (covers && (!bestCovers || w < bestWidth)) || (!covers && !bestCovers && w > bestWidth)) {
            best = std::move(bytes);
            bestWidth = w;
        }
    }
    if (best.empty())
        return false;
    imaging::DecodeOptions options;
    options.targetWidth = boxWidth;
    options.targetHeight = boxHeight;
    options.quick = true;
    return imaging::GuardedLoad(
        out.picture, [&] { return imaging::LoadJpegMemory(best.data(), best.size(), out.picture, options); });
}

} // namespace

bool LoadQuickPreview(const std::string& path, int boxWidth, int boxHeight, QuickPreview& out, PreviewSource source)
{
    out = QuickPreview();
    if (boxWidth <= 0 || boxHeight <= 0)
        return false;
    const File file(path);
    std::vector<uint8_t> head;
    if (!file.Read(0, kHeadBytes, head)
        || !imaging::ReadJpegSizeMemory(head.data(), head.size(), out.fullWidth, out.fullHeight))
        return false;
    if (imaging::JpegScaleForBox(out.fullWidth, out.fullHeight, boxWidth, boxHeight) >= 8)
        return false; // the photo itself is no larger than the view needs
    if (LoadMpfPreview(file, head, boxWidth, boxHeight, out) && out.picture.BitsPerPixel() == 24) {
        out.fromMpf = true;
        return true;
    }
    if (source == PreviewSource::StoredOnly)
        return false;
    imaging::DecodeOptions options;
    options.targetWidth = (boxWidth + 1) / 2;
    options.targetHeight = (boxHeight + 1) / 2;
    options.quick = true;
    const bool ok
        = imaging::LoadWholeFile(path, out.picture, [&](const uint8_t* data, size_t size, imaging::Bitmap& b) {
              return imaging::LoadJpegMemory(data, size, b, options);
          });
    return ok && out.picture.BitsPerPixel() == 24 && out.picture.Width() < out.fullWidth;
}

} // namespace jpegtools
