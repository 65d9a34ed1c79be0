// Image correction (画像補正): the dialog with its live preview on the picture,
// then the correction of the full picture, from the JPEG file's own Y, Cb, Cr
// samples when the dialog asks for it and the picture shown is still the
// file's own. The result is shown as the correction view of the unchanged
// source, so the next view command starts from the uncorrected photo again.
#include <QLabel>
#include <exception>
#include <optional>

#include "analysis/ViewModes.h"
#include "app/MainForm.h"
#include "app/PictureOnScreen.h"
#include "imaging/ImageIO.h"
#include "platform/PathName.h"
#include "platform/ui/BackgroundWork.h"
#include "platform/ui/PathText.h"
#include "processing/CorrectionDirect.h"
#include "processing/ui/ImageAdjustment.h"

namespace {

// The preview's small picture: the picture fitted into 160 × 120.
imaging::Bitmap SmallPicture(const imaging::Bitmap& picture)
{
    const imaging::Rect fit = imaging::FitRect(picture.Width(), picture.Height(), 160, 120);
    imaging::Bitmap small;
    if (fit.Width() <= 0 || fit.Height() <= 0)
        return small;
    small.Resize(fit.Width(), fit.Height());
    imaging::StretchDraw(picture, small, { 0, 0, fit.Width(), fit.Height() });
    return small;
}

} // namespace

void TForm1::aaa1Click()
{
    // Back to the photo itself first, so that the picture shown is the source.
    if (!Picture->PrepareEdit())
        return;
    const int i = CurrentIndex();
    if (i < 0)
        return;
    std::string path;
    bool jpeg = false;
    {
        catalogue::LockedItem record(Catalogue, i);
        path = record->FileName;
        jpeg = catalogue::IsJpegKind(record->FileKind);
    }
    const std::optional<processing::PictureOrientation> orientation = Picture->FileOrientation();

    TImageAdjustment dialog(this);
    dialog.SetDirectUse(!jpeg ? TImageAdjustment::DirectUse::NotJpeg
            : orientation     ? TImageAdjustment::DirectUse::Available
                              : TImageAdjustment::DirectUse::Changed);
    dialog.SetPreviewSource(SmallPicture(Picture->Source()));
    dialog.StartLivePreview(*Picture);
    const bool accepted = ExecDialog(dialog);
    dialog.StopLivePreview();
    if (!accepted) {
        Picture->EndPreview(false);
        return;
    }

    const processing::CorrectionParams params = dialog.Params();
    const imaging::Bitmap& source = Picture->Source(); // unchanged while the preview shows
    imaging::Bitmap result;
    ShowTask(analysis::kModeCorrection);
    bool done = false;
    if (dialog.Direct()) {
        // The decode runs aside, without the catalogue lock, from the path read under it.
        const int width = source.Width(), height = source.Height();
        try {
            RunInBackground(
                [&](const platform::Progress& progress) {
                    done = processing::CorrectFromJpegYcc(path, *orientation, width, height, params, result, progress)
                        == processing::DirectCorrection::Done;
                },
                TaskBarProgress());
        } catch (const std::exception&) {
            done = false; // falls back to correcting the picture on screen
        }
        if (!done)
            StatusBarIn->setText(DisplayPath(platform::FileNameOf(path))
                + QStringLiteral(" のYCbCrデータを使えないため、表示中の画像を補正しました"));
    }
    if (!done)
        done = processing::Correct(source, result, params, TaskBarProgress());
    EndTask();
    if (!done) {
        Picture->EndPreview(false);
        return;
    }
    Picture->ShowPreview(std::move(result));
    Picture->EndPreviewAsView(analysis::kModeCorrection);
    ResetViewModeChecks();
    ChannelPl->clear();
}
