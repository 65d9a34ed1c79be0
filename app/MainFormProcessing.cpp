// The way a picture command changes the picture: the picture owner's guard,
// the command's dialog, then its step from the source into a new picture with
// the task text and the progress bar, the result becoming the new source.
// The steps run on a second thread while the window keeps painting.
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <exception>

#include "app/MainForm.h"
#include "app/PictureOnScreen.h"
#include "imaging/FileBuffer.h"
#include "imaging/PictureMetadata.h"
#include "imaging/SavePicture.h"
#include "imaging/ui/SavePictureDialogs.h"
#include "platform/ui/PathText.h"
#include "processing/DarkFrame.h"
#include "processing/NearPixelBlur.h"
#include "processing/NoiseReduction.h"
#include "processing/Resize.h"
#include "processing/Trim.h"
#include "processing/ui/ImageProcessDialog.h"

namespace {

// Passes a step's progress on in percent, only when it reaches a new multiple of 10.
platform::Progress InTenths(platform::Progress progress)
{
    auto last = std::make_shared<int>(-1);
    return [progress = std::move(progress), last](int done, int total) {
        const int tenth = total > 0 ? static_cast<int>(int64_t(done) * 10 / total) : 0;
        if (tenth == *last)
            return true;
        *last = tenth;
        return platform::ReportProgress(progress, tenth * 10, 100);
    };
}

// What a saved copy of the picture on screen keeps of its file: the Exif data
// and the ICC profile, or the monitor's profile when the view shows the
// pixels converted for the monitor.
void KeepMetadata(const std::string& file, const std::string& monitorProfile, imaging::SaveOptions& options)
{
    imaging::PictureMetadata kept;
    if (!file.empty() && imaging::ReadPictureMetadata(file, kept)) {
        options.exif = std::move(kept.exif);
        options.iccProfile = std::move(kept.iccProfile);
    }
    if (!monitorProfile.empty()) {
        imaging::FileBuffer profile;
        options.iccProfile.clear();
        if (imaging::ReadWholeFile(monitorProfile, profile, size_t(64) << 20))
            options.iccProfile.assign(profile.data.get(), profile.data.get() + profile.size);
    }
}

QString SaveFailureText(const std::string& path, const std::string& reason)
{
    return DisplayPath(path) + QStringLiteral(" に保存できませんでした。\n") + QString::fromStdString(reason);
}

} // namespace

bool TForm1::RunPictureStep(const QString& task, const processing::PictureStep& step)
{
    if (!Picture->PrepareEdit())
        return false;
    // A quick step without a task text (a turn) leaves the status bar to the thumbnail maker's task.
    const bool shown = !task.isEmpty();
    if (shown)
        ShowTaskText(task);
    imaging::Bitmap result;
    bool done = true;
    try {
        const imaging::Bitmap& source = Picture->Source();
        RunOffMainThread([&](const platform::Progress& progress) { step(source, result, progress); },
            shown ? TaskBarProgress() : platform::Progress());
    } catch (const std::exception&) {
        // Out of memory or a failed read: the picture stays as it was.
        done = false;
    }
    if (shown)
        EndTask();
    if (!done || result.Empty())
        return false;
    Picture->ReplaceSource(std::move(result));
    return true;
}

// The commands of the image-processing menu: the guard, the dialog (ExecDialog;
// tests answer it through RunDialog), then RunPictureStep with the core
// function from processing/ (docs/ARCHITECTURE.md, "Adding a picture command").
void TForm1::N57Click()
{
    if (!Picture->PrepareEdit())
        return;
    TImageProcessDialog dialog(this);
    dialog.ShowBlurPage();
    if (!ExecDialog(dialog))
        return;
    const processing::NearPixelBlurParams params { dialog.Strength() };
    RunPictureStep(QStringLiteral("ぼかし"), [params](const auto& source, auto& result, const auto& progress) {
        if (!processing::NearPixelBlur(source, result, params, progress).Ok())
            result = {};
    });
}

void TForm1::N56Click()
{
    if (!Picture->PrepareEdit())
        return;
    TImageProcessDialog dialog(this);
    dialog.ShowAspectPage(Picture->Source().Width(), Picture->Source().Height());
    if (!ExecDialog(dialog))
        return;
    const processing::TrimParams params = dialog.Trim();
    RunPictureStep({}, [params](const auto& source, auto& result, const auto& progress) {
        processing::Trim(source, result, params, progress);
    });
}

void TForm1::NoiseReductionClick()
{
    if (!Picture->PrepareEdit())
        return;
    TImageProcessDialog dialog(this);
    dialog.ShowNoisePage();
    if (!ExecDialog(dialog))
        return;
    // The dark frame is turned as the photo is shown (the same sensor made both).
    processing::PhotoTurn turn;
    if (const int i = CurrentIndex(); i >= 0) {
        catalogue::LockedItem record(Catalogue, i);
        turn = { record->Rotation, record->Flipped, record->Mirrored };
    }
    const std::string darkPath = NativePath(dialog.NoiseFile());
    const int threshold = dialog.Threshold();
    // The dark frame loads first, before any pixel changes; a failure is told.
    processing::Result outcome;
    RunPictureStep(QStringLiteral("ノイズ除去"), [&](const auto& source, auto& result, const auto& progress) {
        imaging::Bitmap dark;
        outcome = processing::LoadDarkFrame(darkPath, turn, source.Width(), source.Height(), dark);
        if (outcome.Ok())
            outcome = processing::NoiseReduction(source, result, { &dark, threshold }, progress);
        if (!outcome.Ok())
            result = {};
    });
    if (outcome.outcome == processing::Outcome::Failed)
        ErrorBox(QString::fromStdString(outcome.message));
}

void TForm1::N65Click()
{
    if (!Picture->PrepareEdit())
        return;
    TImageProcessDialog dialog(this);
    dialog.ShowResizePage(Picture->Source().Width(), Picture->Source().Height());
    if (!ExecDialog(dialog))
        return;
    const processing::ResizeParams params = dialog.Resize();
    RunPictureStep(QStringLiteral("拡大縮小"), [params](const auto& source, auto& result, const auto& progress) {
        processing::Resize(source, result, params, InTenths(progress));
    });
}

void TForm1::N55Click()
{
    if (Picture->Empty())
        return;
    QFileDialog files(this);
    PrepareSavePictureDialog(files, QFile::decodeName(QByteArray::fromStdString(CurrentFolder)));
    if (!ExecDialog(files))
        return;
    const std::string path = ChosenSavePath(files);
    if (path.empty())
        return;
    if (const std::string refusal = imaging::SaveTargetRefusal(path); !refusal.empty()) {
        ErrorBox(SaveFailureText(path, refusal));
        return;
    }
    // The options of the last save are offered again.
    imaging::SaveOptions last;
    last.jpegQuality = SaveQuality;
    last.dotsPerInch = SaveResolution;
    TSaveOptionsDialog optionsDialog(*imaging::SaveFormatOfPath(path), last, this);
    if (!ExecDialog(optionsDialog))
        return;
    imaging::SaveOptions options = optionsDialog.Options();
    SaveQuality = options.jpegQuality;
    SaveResolution = options.dotsPerInch;
    const bool monitorPixels = Picture->Mode() == analysis::kModeColourManaged && !OutputProfileName.empty()
        && !(Picture->Displayed() == Picture->Source());
    KeepMetadata(FileNameAt(CurrentIndex()), monitorPixels ? OutputProfileName : std::string(), options);

    // The blink waits while the displayed picture is written.
    const bool blinking = Timer2->isActive();
    Timer2->stop();
    ShowTaskText(QStringLiteral("保存"));
    imaging::SaveResult saved;
    try {
        RunOffMainThread(
            [&](const platform::Progress& progress) {
                saved = imaging::SavePicture(path, Picture->Displayed(), options, progress);
            },
            TaskBarProgress());
    } catch (const std::exception&) {
        saved.error = "メモリが足りません。";
    }
    EndTask();
    if (blinking)
        Timer2->start();
    if (!saved.Ok())
        ErrorBox(SaveFailureText(path, saved.error));
}
