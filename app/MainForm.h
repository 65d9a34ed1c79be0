#pragma once
// TForm1, the main window: it lives for the whole run and owns the folder
// tree, the thumbnail grid and detail list, the picture view, the side panels,
// the catalogue of the open folder with its cache file, at most one thumbnail
// maker, and the settings. Its members are defined in several files by concern:
//   MainForm.cpp          creation, showing, closing, destruction
//   MainFormLayout.cpp    the widgets and their arrangement
//   MainFormSettings.cpp  the registry groups read at creation and written at close
//   MainFormFolder.cpp    opening and refreshing folders, the current file, progress
//   MainFormMenus.cpp     menus, tool bars, actions, pane and bar commands
//   MainFormKeys.cpp      the window's own key lookup
//   MainFormThumbnails.cpp view types, the grid and list input, the thumbnail maker
//   MainFormPicture.cpp   the picture view: opening, zoom, stepping, turning
//   MainFormPreload.cpp   the decoded pictures: the cache, preloading, preview first
//   MainFormViewSteps.cpp the channel, clipping and colour-managed views
//   MainFormProcessing.cpp the picture commands' step; MainFormCorrection.cpp the image correction
//   MainFormInfoFrame.cpp the metadata panel and its sort and select-same commands
//   MainFormHistogram.cpp the histogram panel, stored histograms and their recalculation
//   MainFormSetup.cpp     the options dialog, the version box, the help and home-page entries
//   MainFormApplications.cpp the external applications: their menu entries, starting them, opening a file

#include <QMainWindow>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/ViewModes.h"
#include "app/CurrentFileView.h"
#include "app/SettingsGroups.h"
#include "catalogue/CacheFile.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CellLayout.h"
#include "catalogue/ImageCache.h"
#include "catalogue/ThumbnailMaker.h"
#include "catalogue/ui/ThumbnailMakerHost.h"
#include "colour/ColourManagement.h"
#include "fileops/Batch.h"
#include "imaging/Bitmap.h"
#include "imaging/PictureCache.h"
#include "platform/FileSystem.h"
#include "platform/MainThreadQueue.h"
#include "platform/Progress.h"
#include "processing/PictureStep.h"

class QLabel;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolBar;
class QTreeView;
class QWidget;
class QPainter;
class QKeyEvent;
class TLossLessDialog;
class QMouseEvent;
class FolderTree;
class TResizeDrawGrid;
class TVisibleCells;
class CatalogueListModel;
class PictureView;
class QAction;
class QMenu;
class QSlider;
class QToolButton;
class QResizeEvent;
class QMimeData;
class TMoveFiles;
class TFileOperationDialog;
struct TMainActions;
class TCommandActions;
class THistogramFrame;
class THistogramFileView;
class TInfoFrameView;
namespace metadata {
class TInfoFrame;
}
class TICCDialog;
class TPictureOnScreen;
class QDialog;

class TForm1 : public QMainWindow, public TMainSettings {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // --- main controller operations used across the program
    void FolderOpen(const QString& path, bool force);
    // The same for a path in the file system's own bytes (names need not be valid UTF-8).
    void FolderOpen(const std::string& path, bool force);
    int CurrentIndex() const;
    // The number of records in the catalogue (read under its lock).
    int FileCount() const;
    // The catalogue index of a file by its full path, -1 when it is not listed.
    int IndexOfFile(const std::string& fileName) const;
    void ShowItemInfo(int index);
    void RepaintItem(int index);
    void ThumbnailProgress(int wParam, int lParam);
    void Refresh1Click();
    void PTShellTree1Change();
    // Posts the thumbnail progress message to this window (callable from any thread).
    void PostThumbnailProgress(int wParam, int lParam);
    // Registers a panel that follows the current file (not owned; it lives as long as the window).
    void AddCurrentFileView(ICurrentFileView* view);

    // --- lifecycle handlers
    void FormCreate();
    void FormShow();
    void FormHide();
    void FormClose();
    void FormDestroy();

    // --- state
    std::string CurrentFolder; // always ends in '/'
    int SortKind = 0;
    int32_t SortTag = 0;
    int ViewType = catalogue::kViewMedium;
    bool NoFileShown = false;
    int DragStartX = 0, DragStartY = 0;
    catalogue::TCatalogue Catalogue;
    std::unique_ptr<catalogue::TCacheFile> CacheFile;
    catalogue::TListConfigs ListConfig;

    // --- controls (named by role, as everywhere in the program)
    QWidget* MainWindow = nullptr;
    QToolBar* ToolBar3 = nullptr;
    QWidget* FolderPanel = nullptr;
    FolderTree* PTShellTree1 = nullptr;
    QSplitter* FolderSplitter = nullptr; // folder pane | the rest
    QStackedWidget* Panel4 = nullptr;
    TResizeDrawGrid* DrawGrid1 = nullptr;
    QTreeView* ListView1 = nullptr;
    CatalogueListModel* ListModel = nullptr;
    QSplitter* InfoSplitter = nullptr; // file views | information panel
    QWidget* InfoPanel = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* HistogramPlace = nullptr;
    THistogramFrame* THistogramFrame1 = nullptr;
    QWidget* InfoFramePlace = nullptr;
    QWidget* PictureWindow = nullptr;
    QToolBar* PictTool = nullptr;
    PictureView* ImageEn1 = nullptr;
    QLabel* ErrorLabel = nullptr;
    QLabel* StatusBarIn = nullptr;
    // The picture's zoom in percent, shown in picture mode only.
    QLabel* ZoomPl = nullptr;
    QLabel* ChannelPl = nullptr;
    QLabel* TaskLabel = nullptr;
    QProgressBar* TaskProgress = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    // The settings store (the per-user registry).
    platform::RegistryStore& Registry() { return *registry_; }

    // --- panes (the pane commands and view switching)
    bool FolderPaneVisible() const;
    void SetFolderPaneVisible(bool visible);
    bool InfoPaneVisible() const;
    void SetInfoPaneVisible(bool visible);
    int FolderPaneWidth() const;
    void SetFolderPaneWidth(int width);
    int InfoPaneWidth() const;
    // The widest information pane that still leaves the file view its minimum width.
    int MaxInfoPaneWidth() const;
    void SetInfoPaneWidth(int width);
    int HistogramHeight() const;
    void SetHistogramHeight(int height);
    void ChangeViewType(int viewType);
    // Sets the grid's column and row counts for its width and the file count, keeping the current file.
    void LayoutGrid();
    // Makes the grid cell of a file index the current one.
    void PlaceGridCurrent(int index);
    // Makes a file index current in the file view that shows, scrolled into sight, without
    // telling the panels (they show that file already).
    void PlaceCurrentQuietly(int index);
    // Writes the picture view's zoom into the status bar.
    void ShowZoom();
    bool PictureMode() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildLayout();
    void ReadSettings();
    void WriteSettings();
    void WriteWindowPlacement();
    void ApplyWindowPlacement(const TWindowPlacement& placement, int state);
    void StopThumbnailMaker();
    void StartThumbnailMaker();
    void DrawGrid1DrawCell(int col, int row, const QRect& rect, bool selected, QPainter& painter);
    QVariant ListRowStyle(int row, int role) const;
    void SetStatusText(const QString& text);

    void SetPaneVisible(QWidget* pane, bool visible);
    void ApplyPaneSizes();
    void TakePaneSizes();
    int HistogramChrome() const;
    // Tells every registered view about the file (Index -1: no file).
    void TellCurrentFileChanged(const TCurrentFile& file);
    void TellNoCurrentFile() { TellCurrentFileChanged({}); }

    std::vector<ICurrentFileView*> currentFileViews_;
    // The histogram panel placed in the histogram pane and told of the current file.
    void BuildHistogramPanel();
    std::unique_ptr<THistogramFileView> histogramView_;

public:
    // Stores the panel's histogram for the current file when the panel shows it.
    void StoreHistogram();
    // The automatic calculation, two seconds after a preview histogram.
    void Timer1Timer();

private:
    // The file last shown in the panels: a new one restarts the automatic histogram timer.
    std::string panelsFile_;

    std::unique_ptr<platform::RegistryStore> registry_;
    int folderWidth_ = 185;
    int infoWidth_ = 263;
    // The right panel's width as last chosen; a narrow window takes from it, a wider one gives it back.
    int infoWidthChosen_ = 263;
    int histogramHeight_ = 114;
    bool shown_ = false;
    bool closed_ = false;
    bool destroyed_ = false;

    // --- thumbnails (MainFormThumbnails.cpp)
private:
    void SetupThumbnailViews();
    void DrawGrid1Resize();
    void SetCurrentChecked(bool checked);
    void GridMouseDown(QMouseEvent* event);
    void GridMouseUp(QMouseEvent* event);
    void ViewMouseMove(QMouseEvent* event);
    bool GridKeyDown(QKeyEvent* event);
    bool ListViewEvent(QObject* watched, QEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Declared before the maker so that they outlive it.
    platform::MainThreadQueue makerQueue_;
    TMainThreadDispatcher makerDispatcher_ { makerQueue_, [this](int w, int l) { PostThumbnailProgress(w, l); } };
    TThumbnailMakerUiHost makerHost_;
    // Tells the maker which records are in view, so they are made first.
    TVisibleCells* visibleCells_ = nullptr;
    // Records reported by the running maker (they come in any order).
    int thumbnailsReported_ = 0;
    bool dragAllowed_ = false;

public:
    // The four thumbnail entries (view types 5, 4, 3, 9) and the list view entry.
    void ChangeThumnailMode(int viewType);
    void ListViewClick();
    // Toggles the current file's check mark and repaints it.
    void CheckMarkClick();
    // The Space, T and F keys of the list, the grid and the picture view: true when taken.
    bool MarkKeyPress(QKeyEvent* event);
    bool ThumbnailMakerRunning() const { return ThumbnailMaker && !ThumbnailMaker->Finished(); }
    // Adjusts the options of every maker started from now on (tests slow it down or give stand-in readers).
    std::function<void(catalogue::TThumbnailMakerOptions&)> ThumbnailMakerSetup;
    std::unique_ptr<catalogue::TThumbnailMaker> ThumbnailMaker;
    // Commands built elsewhere that the grid and the list reach (the open, next-file,
    // popup and check-button ones are defined in MainFormMenus.cpp; the others do nothing yet).
    void OpenFileHook();
    void NextFileHook();
    void DeleteFileHook() { Delete2Click(); }
    void StartFileDragHook() { StartFileDrag(); }
    void FilePopupHook(const QPoint& globalPos);
    void FolderPopupHook(const QPoint& globalPos);
    void PictureCheckButtonHook(bool checked);
    // --- end of thumbnails

    // --- menus and actions (MainFormMenus.cpp)
public:
    // The window's actions, menus and tool bar controls (app/MainActions.h).
    std::unique_ptr<TMainActions> Actions;

    void ShowFolderView();
    void Action_ShowInfoExecute();
    void Action_ShowStatusBarExecute();
    void Action_ShowToolBarExecute();
    void N78Click();
    void UIUpdateAction();
    void ToolButton4Click();
    void FormResize();
    void PopupMenu1Popup();
    void PopupMenu3Popup();
    void ListView1Click();
    void ListView1ColumnRightClick(int column, const QPoint& globalPos);
    // The sort entries (tags 0 to 4).
    void SortByName1Click(int kind);
    // Enables the JPEG-only commands for the current file (called by ShowItemInfo).
    void UpdateFileCommands(const catalogue::TImageCache& record);
    // Enables every command as the command table says for the view shown,
    // the picture on screen and the current file.
    void UpdatePictureCommands();
    // Looks a key up in the focused control's context menu and its parents',
    // then the main menu, then the action lists; true when an entry took it.
    bool MenuKeyLookup(QKeyEvent* event);

    // JPEG tools (MainFormJpegTools.cpp): lossless rotation and the marker editor.
    void LossLessRolateClick();
    void SelLosslessClick();
    void DoLossLessRolate(const std::string& path, int rotation, const TLossLessDialog& dialog);
    void ICC1Click();
    // Makes the next refresh read the file at path anew.
    void ForgetRecord(const std::string& path);
    // Writes the current file's embedded profile to target (the marker editor's export).
    void ExportEmbeddedIcc(const std::string& target);

    // Commands built elsewhere; their entries are in place and do nothing yet.
    // --- histograms (MainFormHistogram.cpp)
    void DoRecalcMenu();
    void THistogramFrame1N5Click();
    void N9Click();
    void O1Click();
    void N45Click();
    void Help2Click();
    void About1Click();
    void N3Click();
    // The picture commands of the image-processing menu (MainFormProcessing.cpp).
    void aaa1Click();
    void N57Click();
    void N56Click();
    void NoiseReductionClick();
    void N65Click();
    void N55Click();
    void N43Click();
    void ColorManagementClick();
    void CHANNEL_ALLExecute();
    void ResetViewModeChecks();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Builds the menus, context menus and tool bars from the command table (app/CommandTable.h).
    void BuildMenus();
    std::unique_ptr<TCommandActions> commands_;
    void SetPictureModeEntries(bool pictureMode);
    // The entries the picture commands are set for: the picture view, else the file views.
    bool pictureEntries_ = false;
    // The current file is a JPEG file (set where the file's commands are enabled).
    bool currentJpeg_ = false;
    // The photo on screen when it is a raw's preview, and the status text that
    // says so ("プレビュー 1620×1080 / 6000×4000"); kept across re-shows of its information.
    std::string previewFile_;
    QString previewStatus_;
    // The key lookup (MainFormKeys.cpp): every key of the window passes WindowKeyEvent first.
    void InstallKeyLookup();
    bool WindowKeyEvent(QObject* watched, QEvent* event);
    bool inFormResize_ = false;

    // --- file operations (MainFormFiles.cpp)
public:
    // Check marks of every file: set or cleared (すべて選択 / すべて解除), or each one inverted.
    void SelectAllClick(bool check);
    void DeSelectRevClick();
    // Batch copy, move and delete (to the trash) of the checked files; protect and unprotect them.
    void SelCopyClick();
    void SelMoveClick();
    void SelDeleteClick();
    void SetProtect();
    void UnsetProtect();
    // The current file: toggle its protection, delete it (to the trash), rename it.
    void ProtectClick();
    void Delete2Click();
    void R6Click();
    // A new sub-folder in the folder tree's selected folder, its name opened for editing.
    void C2Click();
    // Drags the current file, or every checked file when the current one is checked, out of the window.
    void StartFileDrag();
    // The files a drag out carries (native paths).
    std::vector<std::string> DragFileList() const;
    // A drop on the file views or the picture view: one folder opens it; files are copied
    // (or moved, as the drop asks) into the open folder.
    void DropFileTarget1Drop(const std::vector<std::string>& paths, Qt::DropAction action);
    // True when the user declines to leave a folder that has checked files.
    bool ConfirmLeaveChecked();
    // Asked before the user moves the folder tree to newPath (native, ending in '/'):
    // false keeps the tree on the open folder.
    bool PTShellTree1Changing(const std::string& newPath);
    // The checked files in catalogue order.
    std::vector<std::string> CheckedFiles() const;
    // The path of the file at index; empty when there is none.
    std::string FileNameAt(int index) const;

    // The questions and messages of these commands: message boxes unless set (tests answer them).
    std::function<bool(const QString& text)> AskOkCancel; // caption 確認, OK / Cancel
    std::function<bool(QString& name)> AskNewFileName; // the rename input box; false on Cancel
    std::function<void(const QString& text)> ShowError; // caption エラー
    // Shows the destination dialog; true on OK (tests select the folder and accept).
    std::function<bool(TMoveFiles& dialog)> RunMoveFiles;
    // Adjusts each progress dialog before it runs (tests answer its questions).
    std::function<void(TFileOperationDialog& dialog)> FileOperationSetup;
    // Runs a drag of these files (tests look at the data instead); by default a QDrag.
    std::function<void(QMimeData* data)> RunFileDrag;

private:
    void SetupFileOperations();
    bool OkCancel(const QString& text);
    void ErrorBox(const QString& text);
    // Runs an operation through the progress dialog, tells about failures and returns the results.
    std::vector<fileops::ItemResult> RunFileOperation(
        fileops::Operation op, const std::vector<std::string>& files, const std::string& destFolder = {});
    void BatchTransfer(fileops::Operation op);
    void SetProtection(int index, bool protect, std::vector<fileops::ItemResult>& failures);
    void ProtectChecked(bool protect);
    void RepaintViews();
    // Takes the record of a deleted file out of the catalogue and moves on to the next file.
    void RemoveDeletedRecord(int index);
    // --- end of file operations

    // --- picture view (MainFormPicture.cpp)
public:
    // The picture on screen: its source and displayed pictures and the view
    // state (app/PictureOnScreen.h). Every change of the pixels goes through it.
    std::unique_ptr<TPictureOnScreen> Picture;
    // Asks a Yes/No question (caption "確認"); true for Yes. Tests answer it themselves.
    std::function<bool(const QString& text)> Confirm;

    // Opens the current file in the picture view; `sender` is the requesting control, if any.
    void Open1Click(QObject* sender = nullptr);
    void N5Click();
    void AutoFit1Click();
    void N15001Click(int percent);
    void ImageEn1MouseWheel(int delta, bool* handled);
    void NextFile(QObject* sender = nullptr);
    void BeforeFile(QObject* sender = nullptr);
    void FileTrackChange(int position);
    void FileTrackEnter();
    enum class TRolate { Right, Left, Explicit };
    void RolateSub(TRolate kind, int value = 0);
    void Rolate_0Click() { RolateSub(TRolate::Explicit, 0); }
    void Rolate_90Click() { RolateSub(TRolate::Explicit, 1); }
    void Rolate_180Click() { RolateSub(TRolate::Explicit, 2); }
    void Rolate_270Click() { RolateSub(TRolate::Explicit, 3); }
    void Rolate_90Plus() { RolateSub(TRolate::Right); }
    void RolateTool2Click() { RolateSub(TRolate::Left); }
    void RolatePopupMenuPopup();
    void N66Click();
    void FlipReverseSub(bool flip, bool mirror);
    void Menu_FlipClick() { FlipReverseSub(true, false); }
    void Menu_ReverseClick() { FlipReverseSub(false, true); }
    void C1Click();
    void ImageEn1Progress2(int percent);
    // Makes the file at index the current one in the grid or the list (which shows it in the panels).
    void SelectFile(int index);
    // The steps after a photo's pixels are in the view, in this order: the record's
    // orientation, the view mode, colour management (when the opening asked for
    // it), then the registered views hear of the opened picture.
    void PictureLoaded();
    // Tells the registered views that the picture on screen changed, and
    // enables the picture commands for it.
    void TellPictureChanged(TPictureChange change);
    // Runs a picture command's step: the picture owner's guard, the task text
    // and the progress bar (none for an empty text) while `step` works from the
    // source into a new picture, then that picture as the new source. False
    // when the guard refused (no picture) or the step failed (the picture is
    // then unchanged).
    bool RunPictureStep(const QString& task, const processing::PictureStep& step);
    // Colour-manages the displayed picture from the source picture (MainFormViewSteps.cpp).
    void DoColorManagement();
    // Prepares and draws a channel, clipping or correction view of the displayed
    // picture (MainFormViewSteps.cpp); kViewModeAllChannels shows the photo unchanged.
    // False when the view could not be made (the YCbCr warning of an unreadable file).
    bool ApplyViewMode(int mode);
    static constexpr int kViewModeAllChannels = analysis::kModeAllChannels;
    // A TOBI or CHANNEL command, or the YCbCr warning, by its view mode.
    void ViewCommand(int mode);
    // One blink step every 400 ms while a clipping check blinks.
    void Timer2Timer();
    // The colour-management settings as one value.
    colour::ColourSettings ColourSettings() const;

private:
    QAction* ViewModeAction(int mode) const;
    void ShowTask(int mode);
    // Shows a task text in the status bar at once.
    void ShowTaskText(const QString& text);
    void EndTask();
    // Moves the status bar's progress bar (0 to the step's total) and paints it at once.
    platform::Progress TaskBarProgress();
    bool ShowYccWarning(const platform::Progress& progress);
    // Runs `work` beside the window (RunInBackground: the window paints, its
    // mouse and keys wait); an opening asked for meanwhile follows once the
    // work is done. An exception of the work is thrown here.
    void RunOffMainThread(
        const std::function<void(const platform::Progress&)>& work, const platform::Progress& progress);
    // While work runs off the main thread an opening waits, then runs once.
    bool offThreadBusy_ = false;
    bool openAfterOffThread_ = false;
    void SetupPictureView();
    void StepBy(int step, QObject* sender);
    void StepFile(int target, QObject* sender);
    bool PictureKeyRelease(QKeyEvent* event);
    void MarkRotation(QMenu* menu);
    // Auto-repeated keys only move the selection; the photo is opened once they stop coming.
    bool keyRepeating_ = false;
    // The requesting control of the opening in progress (null when none was given).
    QObject* openSender_ = nullptr;
    bool openPending_ = false;
    QObject* pendingSender_ = nullptr;
    // Shows the failure text of a file that could not be loaded on the picture.
    void ShowLoadError(const std::string& fileName);
    // --- end of picture view

    // --- decoded pictures and preloading (MainFormPreload.cpp)
public:
    // Decoded pictures of the current file and its neighbours (imaging/PictureCache.h).
    std::unique_ptr<imaging::PictureCache> DecodedPictures;
    // Decodes the file at `index` first, then its neighbours, the one in the
    // direction of the last step first; the rest of the cache is let go. While
    // a key is held nothing is decoded until its steps pause.
    void PreloadAround(int index);
    // Forgets what the cache holds of a changed, renamed or deleted file (empty: of every file).
    void ForgetDecoded(const std::string& path);
    // While a preview is shown: waits for the full picture and shows it, so
    // that a command or view that needs the photo itself works on it.
    void FinishPreview();
    bool PreviewShown() const { return !pendingFull_.empty(); }

private:
    enum class TShownPicture { Full, Preview, Failed };
    // The cache's extra under which a raw's preview size text is kept.
    static constexpr const char* kPreviewSizeTag = "preview-size";
    void SetupPictureCache();
    void EndPictureCache();
    // The picture left behind goes back to the cache when it is its file's own pixels.
    void GiveBackShownPicture();
    // Shows the file's picture: from the cache, else (with allowPreview, when
    // the view shows it reduced) its preview, else after decoding it. A kept
    // zoom above 0 is the zoom the picture will be shown at.
    TShownPicture ShowDecoded(const std::string& fileName, int index, double keptZoom, bool allowPreview);
    // The catalogue's thumbnail of the file at `index` as the stand-in for a
    // photo of width × height shown at `zoom` %, when it has the photo's shape.
    bool ThumbnailStandIn(int index, int width, int height, double zoom, imaging::Bitmap& out);
    // No step for this long ends a held key (its last release may never come).
    static constexpr int kHeldKeyPauseMs = 250;
    static constexpr int kPreloadAfterPaintMs = 50;
    QTimer* heldKeyPause_ = nullptr;
    void HeldKeyStopped();
    // A step shown from the cache starts the neighbours' decodes once its
    // frame is painted (or after a moment when no paint comes), so the paint
    // has both cores to itself.
    void PreloadAfterPaint();
    QTimer* preloadAfterPaint_ = nullptr;
    // On the window's thread after the worker decoded `path`.
    void FullPictureReady(const std::string& path);
    struct TShown {
        std::string file;
        platform::FileIdentity stamp;
        bool oriented = false; // turned or flipped by its record: no longer the decoded pixels
    };
    TShown onScreen_;
    std::string pendingFull_; // the file whose preview is shown
    QObject* previewSender_ = nullptr; // the opening's control, for the colour management that waits for the photo
    int stepDirection_ = 1;
    std::atomic<bool> fastJpeg_ { true };

    // --- metadata panel (MainFormInfoFrame.cpp)
public:
    metadata::TInfoFrame* TInfoFrame1 = nullptr;
    // Sorts the folder by the panel's selected item (file-information rows as the sort entries).
    void TInfoFrame1SortByItemClick();
    // Checks the files whose selected item has the panel's value, unchecks all others.
    void TInfoFrame1SelItemClick();

private:
    void SetupInfoFrame();
    std::unique_ptr<TInfoFrameView> infoFrameView_;

    // --- options, version box and help (MainFormSetup.cpp); external applications (MainFormApplications.cpp)
public:
    // The application entries at the end of the file menu and the tools menu, two per application.
    std::vector<QAction*> AppMenuItems;
    // Removes the application entries from both menus.
    void Button1Click();
    // Adds an entry per registered application to both menus; each keeps its program path as data.
    void Button2Click();
    // Starts the entry's program with the current file as its one argument (none without a current file).
    void AppClick(QAction* entry);
    // Opens a file or an address with the desktop's associated program, without waiting for it;
    // when there is no such program, or it reports a failure, an error box names `shown`.
    void OpenWithDesktop(const std::string& target, const QString& shown);
    // The help page: html/help.html in programDir, else share/voviro/html/help.html beside it
    // (programDir/../share/...); empty when neither exists.
    static QString HelpFilePath(const QString& programDir);
    // The folder the help entries look from: the program's own unless set (tests set it).
    QString ProgramFolder;
    // Runs the window's dialogs (ExecDialog); tests answer them here (true for OK).
    std::function<bool(QDialog& dialog)> RunDialog;

private:
    // Shows a modal dialog, or hands it to RunDialog when set; true for OK.
    bool ExecDialog(QDialog& dialog);
    // Waits for a desktop opener without blocking and tells when it fails.
    void WatchOpener(int pid, const QString& shown);
};
