// The decoded pictures the picture view steps through: the photo shown comes
// from the cache when it was decoded ahead; otherwise its preview shows at
// once and the full picture replaces it when the worker has decoded it. After
// every opening the files on either side (the direction of travel first) are
// decoded ahead. The shown picture goes back to the cache when the view moves
// on, so stepping back is as quick. While a key is held the steps show stored
// previews or thumbnails and nothing is decoded; the decodes start when it stops.
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "analysis/ui/HistogramFrame.h"
#include "app/MainForm.h"
#include "app/PictureOnScreen.h"
#include "catalogue/ImageCache.h"
#include "imaging/BitmapTransform.h"
#include "imaging/ImageIO.h"
#include "imaging/LoadPicture.h"
#include "imaging/ModernFormats.h"
#include "imaging/PictureCache.h"
#include "imaging/Resample.h"
#include "imaging/ViewGeometry.h"
#include "imaging/ui/PictureView.h"
#include "jpegtools/QuickPreview.h"

void TForm1::SetupPictureCache()
{
    DecodedPictures = std::make_unique<imaging::PictureCache>(
        [this](const std::string& path, imaging::Bitmap& out, const platform::Progress& progress, std::string& error) {
            imaging::PictureLoadOptions options;
            options.fastJpeg = fastJpeg_.load();
            options.progress = progress;
            imaging::DecodeInfo info;
            options.info = &info;
            if (!imaging::LoadPicture(path, out, options, &error))
                return false;
            // A raw's embedded preview: its size and the sensor's, for the status bar.
            const std::string previewSize = imaging::PreviewSizeText(info);
            if (!previewSize.empty())
                DecodedPictures->PutExtra(
                    path, kPreviewSizeTag, std::make_shared<const std::string>(previewSize), previewSize.size());
            return true;
        },
        imaging::PictureCache::DefaultBudget());
    THistogramFrame1->DecodedPictures = DecodedPictures.get();
    heldKeyPause_ = new QTimer(this);
    heldKeyPause_->setSingleShot(true);
    heldKeyPause_->setInterval(kHeldKeyPauseMs);
    connect(heldKeyPause_, &QTimer::timeout, this, [this] { HeldKeyStopped(); });
    preloadAfterPaint_ = new QTimer(this);
    preloadAfterPaint_->setSingleShot(true);
    preloadAfterPaint_->setInterval(kPreloadAfterPaintMs);
    const auto preload = [this] {
        preloadAfterPaint_->stop();
        if (PictureMode() && CurrentIndex() >= 0)
            PreloadAround(CurrentIndex());
    };
    connect(preloadAfterPaint_, &QTimer::timeout, this, preload);
    // The paint signals while it paints: the decodes are asked for just after it.
    connect(ImageEn1, &PictureView::PaintOverlay, this, [this, preload] {
        if (preloadAfterPaint_->isActive())
            QTimer::singleShot(0, this, preload);
    });
    // The worker announces a decoded file; the window takes it up in its own thread.
    DecodedPictures->SetOnReady([this](const std::string& path) {
        QMetaObject::invokeMethod(
            this, [this, path] { FullPictureReady(path); }, Qt::QueuedConnection);
    });
}

void TForm1::EndPictureCache()
{
    heldKeyPause_->stop();
    preloadAfterPaint_->stop();
    THistogramFrame1->DecodedPictures = nullptr;
    // No decode may run while the pointer the loader reaches it through is reset.
    DecodedPictures->Want({});
    DecodedPictures->WaitIdle();
    DecodedPictures.reset();
}

void TForm1::PreloadAround(int index)
{
    const int count = FileCount();
    if (index < 0 || index >= count)
        return;
    if (keyRepeating_) {
        // At key-repeat rates a photo is left before its decode could end, and
        // a decode that cannot stop would delay the one where the key stops:
        // nothing is decoded until no step has come for a moment.
        DecodedPictures->Want({});
        heldKeyPause_->start();
        return;
    }
    std::vector<std::string> wanted { FileNameAt(index) };
    const int ahead = index + stepDirection_, behind = index - stepDirection_;
    if (ahead >= 0 && ahead < count)
        wanted.push_back(FileNameAt(ahead));
    if (behind >= 0 && behind < count && behind != ahead)
        wanted.push_back(FileNameAt(behind));
    DecodedPictures->Want(std::move(wanted));
}

void TForm1::PreloadAfterPaint()
{
    preloadAfterPaint_->start();
}

void TForm1::HeldKeyStopped()
{
    keyRepeating_ = false;
    const int i = CurrentIndex();
    if (PictureMode() && i >= 0)
        PreloadAround(i); // the photo behind a stand-in replaces it once decoded
}

void TForm1::ForgetDecoded(const std::string& path)
{
    if (path.empty()) {
        DecodedPictures->Clear();
        return;
    }
    DecodedPictures->Forget(path);
}

void TForm1::GiveBackShownPicture()
{
    const bool ownPixels
        = !onScreen_.file.empty() && !onScreen_.oriented && !Picture->Edited() && !Picture->ShowsPreview();
    if (ownPixels)
        DecodedPictures->Return(onScreen_.file, Picture->TakeSource(), onScreen_.stamp);
    else
        DecodedPictures->Lend(0);
    Picture->Clear();
    onScreen_ = {};
    pendingFull_.clear();
}

TForm1::TShownPicture TForm1::ShowDecoded(const std::string& fileName, int index, double keptZoom, bool allowPreview)
{
    int rotation = 0;
    bool flipped = false, mirrored = false;
    {
        catalogue::LockedItem record(Catalogue, index);
        rotation = record->Rotation;
        flipped = record->Flipped;
        mirrored = record->Mirrored;
    }
    const auto show = [&](imaging::Bitmap picture, const platform::FileIdentity& stamp) {
        const bool oriented = imaging::OrientBitmap(picture, rotation, flipped, mirrored);
        DecodedPictures->Lend(picture.ByteSize());
        Picture->Open(std::move(picture), { rotation & 3, flipped, mirrored });
        onScreen_ = { fileName, stamp, oriented };
        return TShownPicture::Full;
    };
    imaging::Bitmap picture;
    platform::FileIdentity stamp;
    if (DecodedPictures->Take(fileName, picture, &stamp))
        return show(std::move(picture), stamp);

    // Not decoded yet: this file first, and a preview while it decodes when
    // the view will show it reduced (enlarged views wait for the photo itself).
    PreloadAround(index);
    int width = 0, height = 0;
    if (allowPreview && currentJpeg_ && imaging::ReadJpegSize(fileName, width, height)) {
        const bool turned = rotation % 2 == 1;
        const int shownWidth = turned ? height : width, shownHeight = turned ? width : height;
        const QSize area = ImageEn1->maximumViewportSize();
        const double zoom
            = keptZoom > 0 ? keptZoom : imaging::FitZoom(shownWidth, shownHeight, area.width(), area.height());
        const auto load = [&](jpegtools::PreviewSource source, imaging::Bitmap& out) {
            jpegtools::QuickPreview preview;
            if (!jpegtools::LoadQuickPreview(fileName, static_cast<int>(std::ceil(width * zoom / 100)),
                    static_cast<int>(std::ceil(height * zoom / 100)), preview, source))
                return false;
            imaging::OrientBitmap(preview.picture, rotation, flipped, mirrored);
            out = std::move(preview.picture);
            return true;
        };
        imaging::Bitmap standIn;
        bool shown = false;
        if (zoom > 0 && zoom < 100) {
            // A held key does not wait for a decode here: a stored preview, else
            // the file's thumbnail, so the next step is served on time.
            if (keyRepeating_)
                shown = load(jpegtools::PreviewSource::StoredOnly, standIn)
                    || ThumbnailStandIn(index, shownWidth, shownHeight, zoom, standIn);
            shown = shown || load(jpegtools::PreviewSource::StoredOrReduced, standIn);
        }
        if (shown) {
            Picture->OpenPreview(std::move(standIn), shownWidth, shownHeight);
            onScreen_ = { fileName, {}, false };
            pendingFull_ = fileName;
            ChannelPl->setText(QStringLiteral("プレビュー"));
            return TShownPicture::Preview;
        }
    }
    // Without a preview the window waits for the photo itself, a key held or not.
    if (keyRepeating_)
        DecodedPictures->Want({ fileName });
    if (DecodedPictures->WaitFor(fileName) && DecodedPictures->Take(fileName, picture, &stamp))
        return show(std::move(picture), stamp);
    onScreen_ = { fileName, {}, false };
    return TShownPicture::Failed;
}

bool TForm1::ThumbnailStandIn(int index, int width, int height, double zoom, imaging::Bitmap& out)
{
    int32_t offset = -1;
    {
        catalogue::LockedItem record(Catalogue, index);
        offset = record->ThumbOffset;
    }
    if (offset == -1 || !CacheFile || !CacheFile->ReadThumbnail(offset, out) || out.Empty())
        return false;
    // Stored turned as the photo is shown; one of another shape (a 4:3 camera
    // thumbnail with bars around a 3:2 photo) would stretch, so it is not taken.
    const double across = double(out.Width()) * height, down = double(out.Height()) * width;
    if (std::abs(across - down) > 0.02 * std::max(across, down))
        return false;
    // Enlarged smoothly to its size on screen: the view would show its pixels as blocks.
    const int shownWidth = static_cast<int>(std::ceil(width * zoom / 100));
    const int shownHeight = static_cast<int>(std::ceil(height * zoom / 100));
    if (shownWidth > out.Width())
        imaging::Resample(out, out, shownWidth, shownHeight, imaging::ResampleFilter::Triangle);
    return true;
}

void TForm1::FullPictureReady(const std::string& path)
{
    if (pendingFull_.empty() || path != pendingFull_)
        return; // a file decoded ahead: it waits in the cache
    pendingFull_.clear();
    const int i = CurrentIndex();
    if (!PictureMode() || i < 0 || FileNameAt(i) != path)
        return;
    ChannelPl->clear();
    // The photo takes the preview's place at the same zoom and scroll position.
    const TShownPicture shown = ShowDecoded(path, i, ImageEn1->Zoom(), false);
    if (shown == TShownPicture::Full) {
        openSender_ = previewSender_;
        PictureLoaded();
        openSender_ = nullptr;
    } else {
        ShowLoadError(path);
    }
    previewSender_ = nullptr;
}

void TForm1::FinishPreview()
{
    if (pendingFull_.empty())
        return;
    const std::string path = pendingFull_;
    DecodedPictures->WaitFor(path);
    FullPictureReady(path);
}
