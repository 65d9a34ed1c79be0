#pragma once
// TPictureOnScreen: the one owner of the picture in the picture view. It
// keeps the source picture (the unaltered photo every view mode starts from),
// the displayed picture the view mode makes of it (held by the picture view)
// and the view state: the mode shown, the blink of the clipping checks and a
// live preview. A command changes the pixels only through it: the guard
// (PrepareEdit) first, then a new source (ReplaceSource) or a preview that is
// committed or dropped. After every change of the source the window's views
// hear of it (TForm1::TellPictureChanged).
//
// Dialogs get it as an IPictureEditor (imaging/ui/PictureEditor.h), so they
// need nothing of the window.

#include <optional>

#include "analysis/ViewModes.h"
#include "imaging/Bitmap.h"
#include "imaging/ui/PictureEditor.h"
#include "platform/Progress.h"
#include "processing/CorrectionDirect.h"

class PictureView;
class QTimer;
class TForm1;

class TPictureOnScreen : public IPictureEditor {
public:
    // `blinkTimer` ticks the blink (the window's Timer2, 400 ms).
    TPictureOnScreen(TForm1& window, PictureView& view, QTimer& blinkTimer);

    // --- The pictures and the view state ---
    // The unaltered picture: a copy kept beside the displayed one once a view
    // mode or a preview needed one, else the displayed picture itself.
    const imaging::Bitmap& Source() const override;
    const imaging::Bitmap& Displayed() const;
    // No picture: nothing opened yet, or the file failed to load.
    bool Empty() const { return Source().Empty(); }
    // The view mode shown (analysis::kModeAllChannels: the photo itself).
    int Mode() const { return mode_; }
    bool Blinking() const;
    // The blink steps still to come (the timer's tag).
    int BlinkTag() const { return blinkTag_; }
    bool Previewing() const { return previewing_; }
    // A command has changed the source since the picture was opened, so it is
    // no longer the file's own decoded pixels.
    bool Edited() const { return edited_; }
    // While the source is the file's own decoded picture, at most turned by
    // whole quarter turns since it opened: how it is turned from the file's
    // pixels (a correction can then start from the file's own samples).
    // Nothing once a command has changed its pixels or size.
    std::optional<processing::PictureOrientation> FileOrientation() const;

    // --- Opening ---
    // A newly loaded picture in place of everything before it: no source copy,
    // blink or preview is left, and the photo itself is shown. `turned` is
    // how the picture was already turned from the file's pixels.
    void Open(imaging::Bitmap picture, processing::PictureOrientation turned = {});
    // Shows `preview`, smaller than the photo of width × height pixels, in its
    // place until Open gives the photo itself (without the view moving).
    // Nothing may draw on it: PrepareEdit first waits for the photo.
    void OpenPreview(imaging::Bitmap preview, int width, int height);
    bool ShowsPreview() const;
    // Hands out the unaltered picture and leaves the view empty.
    imaging::Bitmap TakeSource();
    // Turns, flips and mirrors the just opened picture by its file's orientation.
    void Orient(int rotation, bool flipped, bool mirrored);
    // Nothing shown (before a load, and after one that failed).
    void Clear();

    // --- The view modes, as the window's view steps draw them ---
    // Ends a running blink where it is.
    void StopBlink();
    // Shows the source unchanged (the all-channel view).
    void ShowSource();
    // The displayed picture to draw `mode` into from Source(); the source is
    // copied aside first when the displayed picture still is the source.
    imaging::Bitmap& DrawMode(int mode);
    // Marks the source by a clipping check (modes 4 to 8), shows the first
    // frame at once and starts the blink.
    void StartBlink(int mode, const platform::Progress& progress = {});
    // One step of the blink; false once it has ended on the source.
    bool BlinkStep();
    // Repaints after the displayed picture was drawn.
    void Repaint();

    // --- Commands that change the pixels ---
    // The guard every such command runs first. False without a picture.
    // Otherwise a view mode other than the photo itself, or a running blink,
    // goes back to the photo (the all-channel command, checks included), and
    // a 32-bit picture becomes 24-bit; then Source() is what the view shows.
    bool PrepareEdit();
    // Makes `picture` the source: a blink stops, the view mode is made again
    // from the new source, a picture shown fitted stays fitted, and the
    // window's views hear of the change.
    void ReplaceSource(imaging::Bitmap picture);
    // Turns the source `quarterTurns` clockwise (as ReplaceSource); the
    // picture stays the file's own.
    void Turn(int quarterTurns);
    void ShowPreview(imaging::Bitmap preview) override;
    void EndPreview(bool commit) override;
    // Ends the preview by keeping it on screen as view mode `mode` of the
    // unchanged source (the image correction): a later view command starts
    // from the source again. Nothing happens without a preview.
    void EndPreviewAsView(int mode);

private:
    // Forgets the source copy, the blink and a preview.
    void Reset();
    // A running blink ends as it would on its own, on the photo, before the pictures change.
    void EndBlinkMode();
    // Draws the view mode again from the source; a picture shown fitted stays fitted.
    void RedrawMode();
    void SourceChanged();

    TForm1& window_;
    PictureView& view_;
    QTimer& blinkTimer_;
    std::optional<imaging::Bitmap> source_;
    int mode_ = analysis::kModeAllChannels;
    analysis::TBlinkFrames frames_;
    int blinkTag_ = 0;
    bool previewing_ = false;
    bool edited_ = false;
    bool fileOwn_ = false;
    processing::PictureOrientation fileOrientation_;
};
