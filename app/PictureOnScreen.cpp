/*
 * Keeps the picture view's pixels and view state in one place. The photo (the source) is either
 * the bitmap the view holds or, once a view mode, blink or preview draws over the view, a copy
 * kept in source_. Opening runs Reset, so no copy, mode, blink or preview survives from the
 * previous picture. Modes draw from the source through DrawMode, and the blink steps frames_ on
 * each timer tick until it ends back on the source. Pixel commands run PrepareEdit, then
 * ReplaceSource or a preview that EndPreview commits or drops, and each source change reaches the
 * window through SourceChanged.
 */
#include "app/PictureOnScreen.h"

#include <QTimer>

#include "app/MainForm.h"
#include "imaging/BitmapTransform.h"
#include "imaging/ui/PictureView.h"

using analysis::kModeAllChannels;

TPictureOnScreen::TPictureOnScreen(TForm1& window, PictureView& view, QTimer& blinkTimer)
    : window_(window)
    , view_(view)
    , blinkTimer_(blinkTimer)
{
}

// --- The pictures and the view state

const imaging::Bitmap& TPictureOnScreen::Source() const
{
    // While source_ is empty the view's bitmap has never been drawn over, so it is the source
    // itself.
    return source_ ? *source_ : view_.Bitmap();
}

const imaging::Bitmap& TPictureOnScreen::Displayed() const
{
    return view_.Bitmap();
}

std::optional<processing::PictureOrientation> TPictureOnScreen::FileOrientation() const
{
    // The orientation counts only while the pixels are the file's own: Reset and SourceChanged
    // clear fileOwn_, and an empty picture has no orientation.
    if (!fileOwn_ || Empty())
        return std::nullopt;
    return fileOrientation_;
}

bool TPictureOnScreen::Blinking() const
{
    return blinkTimer_.isActive();
}

// --- Opening

void TPictureOnScreen::Reset()
{
    // StopBlink also sets the blink tag to 0, so a later BlinkStep draws no frame from the cleared
    // frames.
    StopBlink();
    frames_.Clear();
    source_.reset();
    previewing_ = false;
    mode_ = kModeAllChannels;
    edited_ = false;
    fileOwn_ = false;
    fileOrientation_ = {};
}

void TPictureOnScreen::Open(imaging::Bitmap picture, processing::PictureOrientation turned)
{
    // fileOwn_ is set only after Reset, because Reset clears it.
    Reset();
    view_.SetBitmap(std::move(picture));
    fileOwn_ = true;
    fileOrientation_ = turned;
}

void TPictureOnScreen::OpenPreview(imaging::Bitmap preview, int width, int height)
{
    Reset();
    // Reset leaves fileOwn_ false, so FileOrientation gives nothing while the smaller picture
    // shows.
    view_.ShowStandIn(std::move(preview), width, height);
}

bool TPictureOnScreen::ShowsPreview() const
{
    return view_.ShowsStandIn();
}

imaging::Bitmap TPictureOnScreen::TakeSource()
{
    StopBlink();
    // When a copy exists the view may hold a mode, a blink frame or a preview, so the copy is the
    // unaltered picture and is moved out; otherwise the view's own bitmap is taken.
    imaging::Bitmap out = source_ ? std::move(*source_) : view_.TakeBitmap();
    Clear();
    return out;
}

void TPictureOnScreen::Orient(int rotation, bool flipped, bool mirrored)
{
    // Only the low two bits of the rotation are kept, so 5 quarter turns are stored as 1. The kept
    // copy and the displayed picture are both turned so they stay alike, and the view repaints
    // only when OrientBitmap reports a change.
    fileOrientation_ = { rotation & 3, flipped, mirrored };
    if (source_)
        imaging::OrientBitmap(*source_, rotation, flipped, mirrored);
    if (imaging::OrientBitmap(view_.MutableBitmap(), rotation, flipped, mirrored))
        view_.Update();
}

void TPictureOnScreen::Clear()
{
    Reset();
    view_.Clear();
}

// --- The view modes

void TPictureOnScreen::StopBlink()
{
    if (!blinkTimer_.isActive())
        return;
    blinkTimer_.stop();
    blinkTag_ = 0;
}

void TPictureOnScreen::ShowSource()
{
    previewing_ = false;
    mode_ = kModeAllChannels;
    // Assigned as a copy, so source_ stays for the next mode to start from.
    if (source_)
        view_.MutableBitmap() = *source_;
    view_.Update();
}

imaging::Bitmap& TPictureOnScreen::DrawMode(int mode)
{
    // Every mode starts again from the unaltered photo, so it is kept aside first.
    if (!source_)
        source_ = view_.Bitmap();
    // The caller draws the mode into the returned bitmap and then calls Repaint; any preview ends
    // because the drawing replaces it.
    previewing_ = false;
    mode_ = mode;
    return view_.MutableBitmap();
}

void TPictureOnScreen::StartBlink(int mode, const platform::Progress& progress)
{
    imaging::Bitmap& displayed = DrawMode(mode);
    // DrawMode has set source_, so the frames are built from the photo and written into the
    // displayed bitmap.
    frames_.Start(mode, *source_, displayed, progress);
    blinkTag_ = analysis::kBlinkSteps;
    BlinkStep();
    blinkTimer_.start();
}

bool TPictureOnScreen::BlinkStep()
{
    imaging::Bitmap& displayed = view_.MutableBitmap();
    // The tag counts down from kBlinkSteps. With 3 steps, StartBlink shows frame 3, the next tick
    // frame 2, and the tick after that steps frame 1 but puts the photo back before the repaint. A
    // tag already at 0 falls to -1 here and is set back to 0.
    if (blinkTag_ > 0)
        frames_.Step(blinkTag_, displayed);
    --blinkTag_;
    const bool going = blinkTag_ > 0;
    if (!going) {
        // The blink ends on the photo.
        blinkTag_ = 0;
        blinkTimer_.stop();
        if (source_)
            displayed = *source_;
        mode_ = kModeAllChannels;
    }
    view_.Update();
    return going;
}

void TPictureOnScreen::Repaint()
{
    view_.Update();
}

// --- Commands that change the pixels

bool TPictureOnScreen::PrepareEdit()
{
    // A stand-in for the photo is never edited: the photo itself comes first.
    window_.FinishPreview();
    // A live preview is dropped, not committed, so the command works on the unchanged source.
    EndPreview(false);
    if (Empty())
        return false;
    if (mode_ != kModeAllChannels || Blinking())
        window_.CHANNEL_ALLExecute();
    // A picture of any other depth gets a 24-bit copy as its new source through ReplaceSource,
    // which also marks it edited and no longer the file's own.
    if (Source().BitsPerPixel() != 24)
        ReplaceSource(imaging::TrueColourCopy(Source()));
    return true;
}

void TPictureOnScreen::EndBlinkMode()
{
    // A blink's frames belong to the old picture: it ends as it would on its own.
    if (analysis::IsBlinkMode(mode_))
        window_.CHANNEL_ALLExecute();
}

void TPictureOnScreen::RedrawMode()
{
    // Read before the redraw, so Fit can restore a fitted view that ApplyViewMode left unfitted.
    const bool fitted = view_.Fitted();
    window_.ApplyViewMode(mode_);
    if (fitted && !view_.Fitted())
        view_.Fit();
}

void TPictureOnScreen::SourceChanged()
{
    // The blink frames were built from the old source, so they are dropped.
    frames_.Clear();
    edited_ = true;
    fileOwn_ = false;
    window_.TellPictureChanged(TPictureChange::Edited);
}

void TPictureOnScreen::ReplaceSource(imaging::Bitmap picture)
{
    EndBlinkMode();
    StopBlink();
    previewing_ = false;
    // In the all-channel view no copy is needed and the new picture goes straight into the view;
    // in any other mode it becomes the kept source and the mode is drawn again from it.
    if (mode_ == kModeAllChannels) {
        source_.reset();
        view_.ExchangeBitmap(std::move(picture));
    } else {
        source_ = std::move(picture);
        RedrawMode();
    }
    SourceChanged();
}

void TPictureOnScreen::Turn(int quarterTurns)
{
    imaging::Bitmap turned = Source();
    imaging::RotateClockwise(turned, quarterTurns);
    // ReplaceSource clears fileOwn_; a quarter turn keeps the file's samples, so the flag is put
    // back and the rotation advances modulo 4, for example 3 plus 2 turns gives 1.
    const bool own = fileOwn_;
    ReplaceSource(std::move(turned));
    fileOwn_ = own;
    fileOrientation_.Rotation = (fileOrientation_.Rotation + quarterTurns) & 3;
}

void TPictureOnScreen::ShowPreview(imaging::Bitmap preview)
{
    EndBlinkMode();
    imaging::Bitmap shown = view_.ExchangeBitmap(std::move(preview));
    // While the photo itself showed, it is the source: kept aside without a copy.
    if (!source_)
        source_ = std::move(shown);
    // From here EndPreview either commits the preview or puts source_ back.
    previewing_ = true;
}

void TPictureOnScreen::EndPreview(bool commit)
{
    if (!previewing_)
        return;
    previewing_ = false;
    // In a view mode source_ already holds the photo: committing makes the preview the new source,
    // and dropping draws the mode again over the preview.
    if (mode_ != kModeAllChannels) {
        if (commit)
            ReplaceSource(view_.Bitmap());
        else
            RedrawMode();
        return;
    }
    if (commit) {
        // The previewed picture on screen is the source now.
        source_.reset();
        SourceChanged();
        return;
    }
    // Dropping in the all-channel view moves the kept photo back into the view, as before
    // ShowPreview.
    view_.ExchangeBitmap(std::move(*source_));
    source_.reset();
}

void TPictureOnScreen::EndPreviewAsView(int mode)
{
    if (!previewing_)
        return;
    previewing_ = false;
    // source_ keeps the photo, so later modes start from it while the preview stays shown.
    mode_ = mode;
    view_.Update();
}
