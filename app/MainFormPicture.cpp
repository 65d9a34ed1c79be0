// The picture view as the main window drives it: opening a photo and going
// back, fit and fixed zoom, the wheel, previous and next file with their
// questions, the file track bar, turning and flipping (which also turns the
// cached thumbnail), copying to the clipboard, progress.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/PictureOnScreen.h"
#include "catalogue/BitmapUtils.h"
#include "catalogue/ui/CatalogueListModel.h"
#include "catalogue/ui/ResizeDrawGrid.h"
#include "imaging/BitmapTransform.h"
#include "imaging/LoadPicture.h"
#include "imaging/ModernFormats.h"
#include "imaging/ViewGeometry.h"
#include "imaging/ui/PictureView.h"
#include "platform/PathName.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PathText.h"

void TForm1::SetupPictureView()
{
    Confirm = [this](const QString& text) { return AskYesNo(this, text); };
    connect(ImageEn1, &PictureView::WheelTurned, this,
        [this](int delta, QPoint, Qt::KeyboardModifiers, bool* handled) { ImageEn1MouseWheel(delta, handled); });
    connect(ImageEn1, &PictureView::Progress, this, [this](int percent) { ImageEn1Progress2(percent); });
    connect(ImageEn1, &PictureView::ZoomChanged, this, [this] { ShowZoom(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    connect(ImageEn1, &PictureView::KeyPressed, this, [this](QKeyEvent* e) {
        if (MarkKeyPress(e))
            e->accept();
    });
    connect(ImageEn1, &PictureView::KeyReleased, this, [this](QKeyEvent* e) {
        if (PictureKeyRelease(e))
            e->accept();
    });
    ImageEn1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ImageEn1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu3Popup();
        Actions->PopupMenu3->popup(ImageEn1->viewport()->mapToGlobal(pos));
    });

    // The track bar moves to a file when the thumb is let go; while dragging it shows the position.
    Actions->FileTrack->setTracking(false);
    connect(Actions->FileTrack, &QSlider::valueChanged, this, [this](int position) { FileTrackChange(position); });
    connect(Actions->FileTrack, &QSlider::sliderMoved, this,
        [this](int position) { QToolTip::showText(QCursor::pos(), QString::number(position), Actions->FileTrack); });
    Actions->FileTrack->setFocusPolicy(Qt::ClickFocus);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == Actions->FileTrack)
            FileTrackEnter();
    });
}

// --- opening and going back

void TForm1::ShowLoadError(const std::string& fileName)
{
    ErrorLabel->setText(DisplayPath(platform::FileNameOf(fileName)) + QStringLiteral(" の読み込みに失敗しました"));
    ErrorLabel->adjustSize();
    ErrorLabel->show();
    ErrorLabel->raise();
}

void TForm1::Open1Click(QObject* sender)
{
    if (offThreadBusy_) {
        // A step is working on the picture on screen: the opening follows once it is done.
        pendingSender_ = sender;
        openAfterOffThread_ = true;
        return;
    }
    openPending_ = false;
    Timer1->stop();
    const int i = CurrentIndex();
    if (i == -1)
        return;
    const int count = FileCount();
    {
        const QSignalBlocker quiet(Actions->FileTrack);
        Actions->FileTrack->setMaximum(count - 1);
        Actions->FileTrack->setValue(i);
    }

    // The record is read and let go: the thumbnail maker never waits for a decode.
    std::string fileName;
    bool checked = false;
    {
        catalogue::LockedItem record(Catalogue, i);
        fileName = record->FileName;
        checked = record->Checked;
        currentJpeg_ = catalogue::IsJpegKind(record->FileKind);
    }
    setWindowTitle(QStringLiteral("Voviro - ") + DisplayPath(fileName));
    const bool wasPictureMode = PictureMode();
    const int oldWidth = ImageEn1->PictureWidth();
    const int oldHeight = ImageEn1->PictureHeight();
    const QPoint oldScroll = ImageEn1->ScrollPosition();
    const double oldZoom = ImageEn1->Zoom();
    const bool oldFit = ImageEn1->AutoFit() || ImageEn1->Fitted();

    // Shown first, so that the preview is made for the view's real size.
    MainWindow->hide();
    PictureWindow->show();
    centralWidget()->layout()->activate();
    PictureWindow->layout()->activate();

    // The picture left behind goes back to the cache (a large one is never held twice).
    GiveBackShownPicture();
    // The decoder chosen in the options makes other pictures (CMYK: 32-bit or 24-bit).
    if (fastJpeg_ != setup_useIntel) {
        fastJpeg_ = setup_useIntel;
        ForgetDecoded({});
    }
    ChannelPl->clear();
    const TShownPicture shown = ShowDecoded(fileName, i, wasPictureMode && !oldFit ? oldZoom : 0, true);
    if (shown == TShownPicture::Full)
        PreloadAfterPaint();
    else
        PreloadAround(i);
    if (shown == TShownPicture::Failed)
        ShowLoadError(fileName);
    else
        ErrorLabel->hide();
    // A raw shows its embedded preview: the status bar gives its size and the sensor's.
    previewFile_ = fileName;
    previewStatus_.clear();
    if (shown != TShownPicture::Failed)
        if (const auto text = DecodedPictures->FindExtra(fileName, kPreviewSizeTag))
            previewStatus_ = QString::fromStdString(*std::static_pointer_cast<const std::string>(text));
    if (!previewStatus_.isEmpty() && !StatusBarIn->text().endsWith(previewStatus_))
        SetStatusText(StatusBarIn->text() + QStringLiteral("  ") + previewStatus_);
    ImageEn1->setEnabled(true);

    ResetViewModeChecks();
    Actions->CHANNEL_ALL->setChecked(true);
    Actions->ChannelAllMain->setChecked(true);
    // The commands follow the picture just loaded (app/CommandTable.h).
    SetPictureModeEntries(true);
    Actions->PictCheck->setChecked(checked);

    if (shown == TShownPicture::Preview) {
        // The view modes and colour management wait for the photo itself.
        previewSender_ = sender;
        UpdatePictureCommands();
    } else {
        openSender_ = sender;
        PictureLoaded();
        openSender_ = nullptr;
    }

    const int width = ImageEn1->PictureWidth();
    const int height = ImageEn1->PictureHeight();
    const bool sameSize = width == oldWidth && height == oldHeight;
    const bool keepZoom = wasPictureMode && (sameSize || (width <= oldWidth && height <= oldHeight));
    if (!keepZoom) {
        ImageEn1->Fit();
    } else {
        ImageEn1->SetZoom(oldZoom);
        // A burst of the same size is compared at one spot.
        if (sameSize)
            ImageEn1->SetScrollPosition(oldScroll);
    }
    ImageEn1->setFocus();
}

void TForm1::PictureLoaded()
{
    const int i = CurrentIndex();
    if (i < 0)
        return;
    // The picture was turned by the record's quarter turns after being flipped
    // and mirrored in its own axes before it was shown.
    ApplyViewMode(kViewModeAllChannels);
    // Only an opening the user asked for through a control colour-manages by itself.
    if (openSender_ && EnableICM && Picture->Source().BitsPerPixel() == 24) {
        ApplyViewMode(analysis::kModeColourManaged);
        ResetViewModeChecks();
        Actions->ColorManagement->setChecked(true);
    }
    TellPictureChanged(TPictureChange::Opened);
}

void TForm1::TellPictureChanged(TPictureChange change)
{
    UpdatePictureCommands();
    const int i = CurrentIndex();
    if (i < 0)
        return;
    catalogue::LockedItem record(Catalogue, i);
    const TCurrentFile file { i, &*record };
    for (ICurrentFileView* view : currentFileViews_)
        view->PictureChanged(file, Picture->Source(), change);
}

void TForm1::N5Click()
{
    openPending_ = false;
    // The note of a raw's preview belongs to the picture view.
    const QString note = QStringLiteral("  ") + previewStatus_;
    if (!previewStatus_.isEmpty() && StatusBarIn->text().endsWith(note))
        SetStatusText(StatusBarIn->text().chopped(note.size()));
    previewFile_.clear();
    previewStatus_.clear();
    ResetViewModeChecks();
    ChannelPl->clear();
    Picture->StopBlink();
    ImageEn1->SetZoomCursor(false);
    PictureWindow->hide();
    MainWindow->show();
    SetPictureModeEntries(false);
    if (Panel4->currentWidget() == DrawGrid1)
        DrawGrid1->setFocus();
    else
        ListView1->setFocus();
    setWindowTitle(QStringLiteral("Voviro - ") + DisplayPath(CurrentFolder));
}

// --- zoom

void TForm1::ShowZoom()
{
    const double zoom = ImageEn1->Zoom();
    const bool whole = zoom == std::floor(zoom);
    ZoomPl->setText(QString::number(zoom, 'f', whole ? 0 : 1) + QLatin1Char('%'));
}

void TForm1::AutoFit1Click()
{
    // Fits now and again whenever the view changes size, until a fixed zoom or the wheel.
    ImageEn1->SetAutoFit(true);
}

void TForm1::N15001Click(int percent)
{
    ImageEn1->SetAutoFit(false);
    ImageEn1->SetZoom(percent);
}

void TForm1::ImageEn1MouseWheel(int delta, bool* handled)
{
    ImageEn1->SetAutoFit(false);
    if (handled)
        *handled = true;
    const double next = imaging::WheelZoomStep(ImageEn1->Zoom(), delta);
    if (!(next > 0))
        return;
    const QSize client = ImageEn1->ClientSize();
    const QPointF centre(std::nearbyint(client.width() / 2.0), std::nearbyint(client.height() / 2.0));
    ImageEn1->ZoomAt(next, centre);
}

// --- stepping through the folder

void TForm1::SelectFile(int index)
{
    if (index < 0)
        return;
    if (ViewType == catalogue::kViewList) {
        const QModelIndex row = ListModel->index(index, 0);
        ListView1->setCurrentIndex(row);
        ListView1->scrollTo(row);
        return; // the list's selection change shows the file in the panels
    }
    PlaceGridCurrent(index);
    ShowItemInfo(CurrentIndex());
}

void TForm1::StepFile(int target, QObject* sender)
{
    SelectFile(target);
    if (!PictureMode())
        return;
    if (!keyRepeating_) {
        Open1Click(sender);
        return;
    }
    // A held key: the steps that arrive while a photo decodes only move the
    // selection, and the photo of wherever they end up is opened once.
    pendingSender_ = sender;
    if (openPending_)
        return;
    openPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (openPending_)
            Open1Click(pendingSender_);
    });
}

void TForm1::StepBy(int step, QObject* sender)
{
    const int i = CurrentIndex();
    if (i < 0)
        return;
    const int count = FileCount();
    stepDirection_ = step < 0 ? -1 : 1;
    int target = i + step;
    if (target < 0 || target >= count) {
        // Past either end the user decides whether to wrap around.
        if (!Confirm(step > 0 ? QStringLiteral("先頭のファイルに戻りますか？")
                              : QStringLiteral("最終ファイルに移動しますか？")))
            return;
        target = step > 0 ? 0 : count - 1;
    }
    StepFile(target, sender);
}

void TForm1::NextFile(QObject* sender)
{
    StepBy(1, sender);
}

void TForm1::BeforeFile(QObject* sender)
{
    StepBy(-1, sender);
}

void TForm1::FileTrackChange(int position)
{
    stepDirection_ = position < CurrentIndex() ? -1 : 1;
    SelectFile(position);
    if (PictureMode())
        Open1Click(Actions->FileTrack);
    ImageEn1->setFocus();
}

void TForm1::FileTrackEnter()
{
    ImageEn1->setFocus();
}

bool TForm1::PictureKeyRelease(QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Left:
        BeforeFile();
        return true;
    case Qt::Key_Right:
        NextFile();
        return true;
    case Qt::Key_Up:
        Rolate_90Plus();
        return true;
    case Qt::Key_Down:
        RolateTool2Click();
        return true;
    case Qt::Key_Delete:
        DeleteFileHook();
        return true;
    default:
        return false;
    }
}

// --- turning and flipping

void TForm1::RolateSub(TRolate kind, int value)
{
    const int i = CurrentIndex();
    if (i < 0)
        return;
    catalogue::LockedItem record(Catalogue, i);
    const int before = record->Rotation;
    int after = value & 3;
    if (kind == TRolate::Right)
        after = (before + 1) % 4;
    else if (kind == TRolate::Left)
        after = (before + 3) % 4;
    if (after == before)
        return;
    const int turns = (after - before + 4) % 4;

    if (PictureMode() && Picture->PrepareEdit()) { // a preview is finished first
        // The turned photo becomes the source the view modes start from; a
        // channel view or a running blink first went back to the photo.
        try {
            Picture->Turn(turns);
        } catch (const std::exception&) {
            // Out of memory: the picture stays as it was.
        }
    }
    if (record->ThumbOffset != -1 && CacheFile) {
        imaging::Bitmap thumbnail;
        if (CacheFile->ReadThumbnail(record->ThumbOffset, thumbnail))
            if (auto turned = catalogue::RotateBitmap(360 - 90 * turns, thumbnail))
                CacheFile->RewriteThumbnail(record->ThumbOffset, *turned);
    }
    record->Rotation = static_cast<uint8_t>(after);
    RepaintItem(i);
}

void TForm1::MarkRotation(QMenu* menu)
{
    const int i = CurrentIndex();
    if (i < 0)
        return;
    const int rotation = catalogue::LockedItem(Catalogue, i)->Rotation;
    for (QAction* a : menu->actions())
        if (a->isCheckable())
            a->setChecked(a->data().toInt() == rotation);
}

void TForm1::RolatePopupMenuPopup()
{
    MarkRotation(Actions->RolatePopupMenu);
}

void TForm1::N66Click()
{
    MarkRotation(Actions->N66->menu());
}

void TForm1::FlipReverseSub(bool flip, bool mirror)
{
    const int i = CurrentIndex();
    if (i < 0) {
        Actions->Flip->setChecked(false);
        Actions->Mirror->setChecked(false);
        return;
    }
    if (PictureMode())
        FinishPreview();
    catalogue::LockedItem record(Catalogue, i);
    if (flip)
        record->Flipped = !record->Flipped;
    if (mirror)
        record->Mirrored = !record->Mirrored;
    // The cached thumbnail is stored turned, so a quarter turn exchanges its axes.
    if (record->Rotation == 1 || record->Rotation == 3)
        std::swap(flip, mirror);
    if (record->ThumbOffset != -1 && CacheFile) {
        imaging::Bitmap thumbnail;
        try {
            if (CacheFile->ReadThumbnail(record->ThumbOffset, thumbnail))
                CacheFile->RewriteThumbnail(record->ThumbOffset, catalogue::FlipBitmap(flip, mirror, thumbnail));
        } catch (const catalogue::BitmapError&) {
            // A thumbnail that is not 24-bit stays as it is.
        }
    }
    Actions->Flip->setChecked(record->Flipped);
    Actions->Mirror->setChecked(record->Mirrored);
    RepaintItem(i);
}

// --- clipboard and progress

void TForm1::C1Click()
{
    FinishPreview();
    if (!PictureMode())
        Open1Click(nullptr);
    if (PictureMode()) // without a current file nothing opens and nothing is copied
        ImageEn1->CopyToClipboard();
}

void TForm1::ImageEn1Progress2(int percent)
{
    if (ImageEn1->Tag() == 1 && percent % 10 == 0)
        TaskProgress->setValue(percent);
}
