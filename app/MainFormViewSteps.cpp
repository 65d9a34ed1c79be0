// The picture steps of the channel, clipping and colour-management views:
// each works on the displayed picture and keeps the source picture, so every
// view starts again from the unaltered photo.
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <exception>

#include "analysis/ViewModes.h"
#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/PictureOnScreen.h"
#include "colour/ColourManagement.h"
#include "colour/ui/DesktopProfile.h"
#include "colour/ui/ICCDialog.h"
#include "platform/PathName.h"
#include "platform/ui/BackgroundWork.h"

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

QAction* TForm1::ViewModeAction(int mode) const
{
    switch (mode) {
    case analysis::kModeAllChannels:
        return Actions->CHANNEL_ALL;
    case analysis::kModeRed:
        return Actions->CHANNEL_R;
    case analysis::kModeGreen:
        return Actions->CHANNEL_G;
    case analysis::kModeBlue:
        return Actions->CHANNEL_B;
    case analysis::kModeRedOver:
        return Actions->CHANNEL_ROVER;
    case analysis::kModeGreenOver:
        return Actions->CHANNEL_GOVER;
    case analysis::kModeBlueOver:
        return Actions->CHANNEL_BOVER;
    case analysis::kModeWhiteOver:
        return Actions->CHANNEL_WOVER;
    case analysis::kModeYccWarning:
        return Actions->YCbCrWarning;
    default:
        return nullptr;
    }
}

void TForm1::ViewCommand(int mode)
{
    ChannelPl->clear();
    if (!PictureMode()) {
        Open1Click();
        // From the browser the all-channel view only opens the photo.
        if (mode == analysis::kModeAllChannels || !PictureMode())
            return;
    }
    if (mode == analysis::kModeYccWarning) {
        TaskProgress->setRange(0, 100);
        TaskProgress->setValue(0);
    }
    const bool shown = ApplyViewMode(mode), blinks = analysis::IsBlinkMode(mode);
    if (blinks)
        return;
    ResetViewModeChecks();
    if (QAction* own = ViewModeAction(mode))
        own->setChecked(shown);
    if (mode == analysis::kModeAllChannels)
        Actions->ChannelAllMain->setChecked(true);
    if (shown)
        ChannelPl->setText(Q(analysis::ViewModeChannelText(mode)));
}

void TForm1::CHANNEL_ALLExecute()
{
    ViewCommand(analysis::kModeAllChannels);
}

void TForm1::ShowTask(int mode)
{
    ShowTaskText(Q(analysis::ViewModeTaskText(mode)));
}

void TForm1::ShowTaskText(const QString& text)
{
    TaskLabel->setText(text);
    TaskLabel->repaint();
}

platform::Progress TForm1::TaskBarProgress()
{
    return [this](int done, int total) {
        TaskProgress->setRange(0, total);
        TaskProgress->setValue(done);
        TaskProgress->repaint();
        return true;
    };
}

void TForm1::EndTask()
{
    TaskLabel->clear();
    TaskProgress->setRange(0, 100);
    TaskProgress->setValue(0);
    Picture->Repaint();
}

bool TForm1::ApplyViewMode(int mode)
{
    // An earlier blink ends where it is.
    Picture->StopBlink();
    ShowTask(mode);
    if (mode == analysis::kModeAllChannels) {
        Picture->ShowSource();
        EndTask();
        return true;
    }
    const platform::Progress progress = TaskBarProgress();
    bool shown = true;
    if (analysis::IsBlinkMode(mode)) {
        Picture->StartBlink(mode, progress);
    } else if (analysis::HasPixelRule(mode)) {
        // The rule reads the source and writes every displayed pixel: no copy first.
        imaging::Bitmap& displayed = Picture->DrawMode(mode);
        analysis::ApplyPixelRule(mode, Picture->Source(), displayed, progress);
    } else if (mode == analysis::kModeColourManaged) {
        DoColorManagement();
        return true;
    } else if (mode == analysis::kModeYccWarning) {
        shown = ShowYccWarning(progress);
    } else {
        imaging::Bitmap& displayed = Picture->DrawMode(mode);
        displayed = Picture->Source();
    }
    EndTask();
    return shown;
}

void TForm1::RunOffMainThread(
    const std::function<void(const platform::Progress&)>& work, const platform::Progress& progress)
{
    offThreadBusy_ = true;
    std::exception_ptr failure;
    try {
        RunInBackground(work, progress);
    } catch (...) {
        failure = std::current_exception();
    }
    offThreadBusy_ = false;
    if (openAfterOffThread_) {
        openAfterOffThread_ = false;
        QTimer::singleShot(0, this, [this] { Open1Click(pendingSender_); });
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool TForm1::ShowYccWarning(const platform::Progress& progress)
{
    const int i = CurrentIndex();
    if (i < 0)
        return false;
    std::string fileName;
    int rotation = 0;
    bool flipped = false, mirrored = false;
    {
        catalogue::LockedItem record(Catalogue, i);
        fileName = record->FileName;
        rotation = record->Rotation;
        flipped = record->Flipped;
        mirrored = record->Mirrored;
    }
    // A large photo takes a second or more: it is decoded and marked on a second thread into
    // a picture of its own, so the view keeps painting the one it shows meanwhile.
    imaging::Bitmap marked;
    bool ok = false;
    std::string error;
    RunOffMainThread(
        [&](const platform::Progress& relay) {
            ok = analysis::ShowYccClipping(fileName, rotation, flipped, mirrored, marked, relay, &error);
        },
        progress);
    imaging::Bitmap& displayed = Picture->DrawMode(analysis::kModeYccWarning);
    if (ok) {
        displayed = std::move(marked);
    } else {
        // The photo comes back and the status bar says why.
        displayed = Picture->Source();
        StatusBarIn->setText(
            Q(platform::FileNameOf(fileName)) + QStringLiteral(" のYCbCrデータを読み込めませんでした"));
    }
    return ok;
}

void TForm1::Timer2Timer()
{
    if (Picture->BlinkStep())
        return;
    // The blink has ended on the photo.
    ResetViewModeChecks();
    Actions->CHANNEL_ALL->setChecked(true);
    Actions->ChannelAllMain->setChecked(true);
    ChannelPl->clear();
}

colour::ColourSettings TForm1::ColourSettings() const
{
    return { InputProfileName, OutputProfileName, EnableICM, UseICC, UseMaker, UseWB, ICCMatch };
}

void TForm1::DoColorManagement()
{
    imaging::Bitmap& displayed = Picture->DrawMode(analysis::kModeColourManaged);
    const imaging::Bitmap& source = Picture->Source();
    const colour::ColourSettings settings = ColourSettings();
    if (!settings.OutputProfileName.empty()) {
        ChannelPl->setText(Q(colour::kStatusIcm));
        colour::InputChoice input;
        const int i = CurrentIndex();
        if (i >= 0) {
            // The record stays locked until its embedded profile is read.
            catalogue::LockedItem record(Catalogue, i);
            const colour::PhotoColour photo { record->FileName, record->IccOffset, record->IccLength,
                record->Exif.get() };
            input = colour::ChooseInputProfile(settings, &photo);
        } else {
            input = colour::ChooseInputProfile(settings, nullptr);
        }
        const colour::ColourOutcome outcome
            = colour::ConvertForMonitor(settings, std::move(input), source, displayed, TaskBarProgress());
        ChannelPl->setText(Q(outcome.status));
        if (!outcome.converted)
            displayed = source;
    } else {
        displayed = source;
    }
    // Every path ends the task, the one without a monitor profile included.
    EndTask();
}

void TForm1::ColorManagementClick()
{
    // As every view command, so the text of the view it replaces does not stay.
    ChannelPl->clear();
    if (!PictureMode()) {
        Open1Click();
        if (!PictureMode())
            return;
    }
    ApplyViewMode(analysis::kModeColourManaged);
    ResetViewModeChecks();
    Actions->ColorManagement->setChecked(true);
}

void TForm1::N43Click()
{
    TICCDialog dialog(this);
    dialog.SetSettings(ColourSettings());
    dialog.SetDesktopProfile(colour::DesktopMonitorProfile(), colour::DesktopProfileSavePath());
    if (!ExecDialog(dialog))
        return;
    const colour::ColourSettings s = dialog.Settings();
    InputProfileName = s.InputProfileName;
    OutputProfileName = s.OutputProfileName;
    EnableICM = s.EnableICM;
    UseICC = s.UseICC;
    UseMaker = s.UseMaker;
    ICCMatch = s.ICCMatch;
    UseWB = s.UseWB;
    // The new settings show at once on a colour-managed picture.
    if (PictureMode() && (Actions->ColorManagement->isChecked() || EnableICM))
        ColorManagementClick();
}
