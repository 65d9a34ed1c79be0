#include "catalogue/ThumbnailMaker.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "catalogue/BitmapUtils.h"
#include "imaging/LoadPicture.h"

namespace catalogue {

int DefaultWorkers()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {

// The container kinds whose metadata is kept.
bool KeepsMetadata(int32_t containerKind)
{
    return containerKind == kKindExifJpeg || containerKind == kKindExifTiff || containerKind == kKindTiff
        || containerKind == kKindTiffEp;
}

// The kind a listed file of a modern kind really is, by its first bytes: a
// JPEG named ".nef" is a JPEG, a PNG named ".webp" a PNG. A raw keeps the
// kind its name gave it; a file that cannot be read keeps its listed kind.
uint8_t KindOfContent(uint8_t listed, const std::string& fileName)
{
    switch (imaging::SniffPictureFile(fileName)) {
    case imaging::PictureFormat::Jpeg:
        return kKindJpeg;
    case imaging::PictureFormat::Png:
        return kKindPng;
    case imaging::PictureFormat::Tiff:
        return kKindTiff;
    case imaging::PictureFormat::Bmp:
        return kKindBitmap;
    case imaging::PictureFormat::Pcx:
        return kKindPcx;
    case imaging::PictureFormat::Heif:
        return kKindHeif;
    case imaging::PictureFormat::Avif:
        return kKindAvif;
    case imaging::PictureFormat::WebP:
        return kKindWebP;
    case imaging::PictureFormat::Jxl:
        return kKindJxl;
    case imaging::PictureFormat::Raw:
        return listed;
    case imaging::PictureFormat::Unknown:
        break;
    }
    return listed;
}

} // namespace

TThumbnailMaker::TThumbnailMaker(
    TCatalogue& catalogue, TThumbnailMakerHost& host, platform::MainThreadQueue& queue, TThumbnailMakerOptions options)
    : catalogue_(catalogue)
    , host_(host)
    , queue_(queue)
    , options_(std::move(options))
{
    order_.SetVisible(options_.visibleFirst, options_.visibleLast);
    thread_ = std::thread([this] {
        try {
            Execute();
        } catch (...) {
            // A failure the per-record steps did not absorb ends the pass quietly.
        }
        finished_ = true;
        queue_.Wake();
    });
}

TThumbnailMaker::~TThumbnailMaker()
{
    Terminate();
    WaitFor();
}

void TThumbnailMaker::Terminate()
{
    std::lock_guard lock(postMutex_);
    stop_ = true;
}

void TThumbnailMaker::WaitFor()
{
    if (!thread_.joinable())
        return;
    queue_.ServeUntil([this] { return finished_.load(); });
    thread_.join();
}

void TThumbnailMaker::Post(int wParam)
{
    std::lock_guard lock(postMutex_);
    if (!stop_)
        host_.PostProgress(wParam, 0);
}

bool TThumbnailMaker::Synchronize(const std::function<void()>& fn)
{
    try {
        queue_.Call(fn);
        return true;
    } catch (...) {
        return false;
    }
}

void TThumbnailMaker::Execute()
{
    if (stop_)
        return;
    Synchronize([this] { noRotate_ = host_.NoUseRolate(); }); // CopySettings
    Post(-1);
    if (stop_)
        return;
    int count = 0;
    {
        std::lock_guard lock(catalogue_.Mutex());
        count = catalogue_.Count();
    }
    if (stop_)
        return;
    order_.Reset(count);
    // This thread is one of the workers; the others join it here.
    std::vector<std::thread> helpers;
    const int workers = std::clamp(options_.workers, 1, std::max(count, 1));
    for (int k = 1; k < workers; ++k) {
        try {
            helpers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break; // no thread to be had: the workers there are do the pass
        }
    }
    Work();
    for (std::thread& helper : helpers)
        helper.join();
    Post(-2);
}

void TThumbnailMaker::Work()
{
    try {
        for (;;) {
            if (stop_)
                return;
            const int i = order_.Next();
            if (i < 0)
                return;
            if (options_.beforeRecord)
                options_.beforeRecord(i);
            // Records deleted meanwhile end the pass at the new end.
            if (!MakeOne(i)) {
                order_.EndAt(i);
                continue;
            }
            if (stop_)
                return;
            Post(i);
        }
    } catch (...) {
        // A failure the per-record steps did not absorb ends this worker quietly.
    }
}

bool TThumbnailMaker::MakeOne(int i)
{
    uint8_t thumbState = 0, kind = 0;
    uint32_t fileSize = 0;
    std::string fileName;
    {
        std::lock_guard lock(catalogue_.Mutex());
        if (i >= catalogue_.Count())
            return false;
        const TImageCache& record = catalogue_.At(i);
        thumbState = record.ThumbState;
        kind = record.FileKind;
        fileSize = record.FileSize;
        fileName = record.FileName;
    }
    if (thumbState == 10)
        return true;

    // The working values of this record.
    bool skip = fileSize == 0;
    bool ok = false;
    int32_t width = 0, height = 0;
    uint8_t rotation = 0;
    std::unique_ptr<metadata::TExifData> exif;
    int turns = 0; // the file's orientation, for the shared cache
    int32_t iccOffset = 0, iccLength = 0;
    bool hasComment = false;
    std::string comment;
    metadata::PhotoshopLocator locator;
    imaging::Bitmap bitmap;

    if (!skip && IsModernKind(kind))
        kind = KindOfContent(kind, fileName);
    // The modern kinds keep their kind, show their pictures turned by their
    // decoders and take their thumbnails from the picture loader (a raw's
    // smallest adequate preview).
    const bool modern = IsModernKind(kind);
    // A PNG keeps its kind too and carries Exif data only in its eXIf chunk.
    const bool keepsKind = modern || kind == kKindPng;
    if (!skip && (kind == kKindJpeg || kind == kKindTiff || keepsKind) && options_.readers.ReadExifData) {
        exif = std::make_unique<metadata::TExifData>();
        try {
            options_.readers.ReadExifData(fileName, bitmap, locator, *exif);
        } catch (...) {
            // A reader failure counts as a file with nothing usable in it.
            *exif = metadata::TExifData();
            locator = metadata::PhotoshopLocator();
        }
        if (exif->ContainerKind == 99)
            skip = true;
        iccOffset = exif->IccOffset;
        iccLength = exif->IccLength;
        hasComment = exif->HasComment != 0;
        comment = exif->Comment;
        turns = exif->Main.RotationHint;
        if (exif->Width != 0 && exif->Height != 0) {
            width = exif->Width;
            height = exif->Height;
        }
        if (KeepsMetadata(exif->ContainerKind) && keepsKind) {
            bitmap = imaging::Bitmap();
        } else if (KeepsMetadata(exif->ContainerKind)) {
            kind = static_cast<uint8_t>(exif->ContainerKind);
            ok = exif->HasThumbnail != 0;
            if (!noRotate_)
                rotation = exif->Main.RotationHint;
        } else {
            exif.reset();
        }
    }

    if (ok && width != 0 && height != 0) {
        const bool portraitPicture = height > width, landscapePicture = height < width;
        const bool portraitThumb = bitmap.Height() > bitmap.Width();
        const bool landscapeThumb = bitmap.Height() < bitmap.Width();
        if ((portraitPicture && landscapeThumb) || (landscapePicture && portraitThumb)) {
            // An embedded thumbnail that does not match the picture's shape is not trusted.
            ok = false;
            rotation = 0;
        }
    }
    TThumbnailSource source = ok ? TThumbnailSource::Embedded : TThumbnailSource::None;
    if (ok && rotation != 0) {
        // RotateBitmap turns counter-clockwise.
        if (auto turned = RotateBitmap((4 - rotation) * 90, bitmap))
            bitmap = std::move(*turned);
    }

    if (!ok && !skip) {
        if (options_.shared && options_.readers.LoadPictureInBox) {
            ok = MakeShared(fileName, kind, turns, bitmap, width, height, source);
        } else {
            ok = DecodeThumbnail(fileName, bitmap, width, height);
            if (ok)
                source = TThumbnailSource::Decoded;
        }
    }

    int32_t offset = -1;
    if (ok && !bitmap.Empty() && !stop_) {
        // WriteThumbnail; skipped when a stop came while the call waited, so
        // the cache file only ever holds thumbnails that records point to.
        Synchronize([&] {
            if (!stop_)
                offset = host_.WriteThumbnail(bitmap);
        });
    }
    if (offset == -1)
        source = TThumbnailSource::None;
    bitmap = imaging::Bitmap();
    // After a stop the results are dropped (a decode may have been cut short),
    // unless the thumbnail is already in the cache file: the main thread is
    // waiting for the maker, so the record is still there to point at it.
    if (stop_ && offset == -1)
        return true;

    {
        std::lock_guard lock(catalogue_.Mutex());
        if (i >= catalogue_.Count() || catalogue_.At(i).FileName != fileName)
            return true; // the catalogue changed under the maker: the results are dropped
        TImageCache& record = catalogue_.At(i);
        record.ThumbState = 10;
        record.FileKind = kind;
        record.ThumbOffset = offset;
        record.Exif = std::move(exif);
        record.IccOffset = iccOffset;
        record.IccLength = iccLength;
        record.HasComment = hasComment;
        record.Comment = std::move(comment);
        record.ImageWidth = width;
        record.ImageHeight = height;
        record.IptcKind = locator.Source;
        record.IptcOffset = locator.Offset;
        record.IptcLength = locator.Length;
        record.Rotation = rotation;
    }
    if (options_.recordMade)
        options_.recordMade(i, source);
    return true;
}

} // namespace catalogue
