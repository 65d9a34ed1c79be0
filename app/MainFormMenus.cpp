// The main window's menu bar, context menus, actions and tool bars, and the
// pane and bar commands. The keys are looked up in MainFormKeys.cpp.
#include <QActionGroup>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "app/CommandActions.h"
#include "app/EventHook.h"
#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/PictureOnScreen.h"
#include "catalogue/ui/CatalogueListModel.h"
#include "catalogue/ui/ResizeDrawGrid.h"
#include "imaging/ui/PictureView.h"

namespace {

// The sort entries' rows, by sort kind.
constexpr const char* kSortEntryNames[5]
    = { "SortByName1", "SortByType1", "SortByDate1", "SortBySize1", "SortByImage1" };

} // namespace

// --- building

void TForm1::BuildMenus()
{
    // Every menu, context menu and tool bar entry comes from the command table (app/CommandTable.h).
    commands_ = std::make_unique<TCommandActions>(
        *this, *Actions, TCommandActions::TTargets { menuBar(), ToolBar3, PictTool });
    // The entries are looked up by the names in kSortEntryNames, so SortEntries[kind] follows that
    // array's order; SortByName1Click checks them by the same index.
    for (int kind = 0; kind < 5; ++kind)
        Actions->SortEntries[kind] = commands_->Action(kSortEntryNames[kind]);
    // Before the rotate menu opens, its checkable entry whose data equals the current record's
    // quarter turns is checked.
    connect(Actions->RolatePopupMenu, &QMenu::aboutToShow, this, [this] { RolatePopupMenuPopup(); });
    // UpdatePictureCommands, which this calls, uses commands_, so it must come after commands_ is
    // made; the window starts in browsing mode with the zoom part hidden.
    SetPictureModeEntries(false);

    InstallKeyLookup();
    // A click in the list that leaves no row selected.
    ListView1->viewport()->installEventFilter(new TEventHook(this, [this](QObject*, QEvent* e) {
        // Only a left-button release counts; the filter returns false, so the list still gets
        // every event.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            // A release on empty space clears the selection, and ListView1Click then shows the
            // file count when no row is current.
            if (!ListView1->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint()).isValid())
                ListView1->clearSelection();
            ListView1Click();
        }
        return false;
    }));
}

void TForm1::UpdatePictureCommands()
{
    TCommandState state;
    state.pictureMode = pictureEntries_;
    state.hasPicture = !Picture->Empty();
    // Only a 24-bit source counts as true colour.
    state.trueColour = Picture->Source().BitsPerPixel() == 24;
    state.jpeg = currentJpeg_;
    commands_->Enable(state);
}

// --- the grid's and list's hooks

void TForm1::OpenFileHook()
{
    // Panel4 is passed as sender, so openSender_ is non-null and PictureLoaded may colour-manage
    // the picture.
    Open1Click(Panel4);
}

void TForm1::NextFileHook()
{
    NextFile(Panel4);
}

void TForm1::FilePopupHook(const QPoint& globalPos)
{
    // The checks are set before the menu opens; without a current file they are left as they were,
    // but the menu still opens.
    PopupMenu1Popup();
    Actions->PopupMenu1->popup(globalPos);
}

void TForm1::FolderPopupHook(const QPoint& globalPos)
{
    Actions->PopupMenu4->popup(globalPos);
}

void TForm1::PictureCheckButtonHook(bool checked)
{
    Actions->PictCheck->setChecked(checked);
}

// --- panes and bars

void TForm1::ShowFolderView()
{
    // The list is not repainted until both the pane and its splitter have changed.
    ListView1->setUpdatesEnabled(false);
    // Updates are switched off so the list is not repainted while the pane and splitter change.
    SetFolderPaneVisible(!FolderPaneVisible());
    ListView1->setUpdatesEnabled(true);
    UIUpdateAction();
}

void TForm1::Action_ShowInfoExecute()
{
    SetInfoPaneVisible(!InfoPaneVisible());
    UIUpdateAction();
}

void TForm1::Action_ShowStatusBarExecute()
{
    statusBar()->setVisible(statusBar()->isHidden());
    UIUpdateAction();
}

void TForm1::Action_ShowToolBarExecute()
{
    ToolBar3->setVisible(ToolBar3->isHidden());
    UIUpdateAction();
}

void TForm1::N78Click()
{
    PictTool->setVisible(PictTool->isHidden());
    // The entry's check is read back from the bar after it is toggled.
    Actions->N78->setChecked(!PictTool->isHidden());
}

void TForm1::UIUpdateAction()
{
    Actions->Action_ShowFolder->setChecked(FolderPaneVisible());
    Actions->Action_ShowInfo->setChecked(InfoPaneVisible());
    Actions->Action_ShowStatusBar->setChecked(!statusBar()->isHidden());
    Actions->Action_ShowToolBar->setChecked(!ToolBar3->isHidden());
    // Two actions mirror the tool bar's state, and both must be kept in step.
    Actions->ToolBarEntry->setChecked(!ToolBar3->isHidden());
}

void TForm1::ToolButton4Click()
{
    // The view types go round in a cycle: list, small, medium, large, shooting, then back to list;
    // any other value also goes to list.
    switch (ViewType) {
    case catalogue::kViewList:
        ChangeViewType(catalogue::kViewSmall);
        break;
    case catalogue::kViewSmall:
        ChangeViewType(catalogue::kViewMedium);
        break;
    case catalogue::kViewMedium:
        ChangeViewType(catalogue::kViewLarge);
        break;
    case catalogue::kViewLarge:
        ChangeViewType(catalogue::kViewShooting);
        break;
    default:
        ChangeViewType(catalogue::kViewList);
        break;
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // FormResize runs after the base handler.
    FormResize();
}

void TForm1::FormResize()
{
    // The flag also stops SetInfoPaneWidth from recording a width it sets here as the user's
    // choice.
    if (inFormResize_ || !InfoPaneVisible())
        return;
    // Before the first showing nothing is laid out yet.
    if (!isVisible())
        return;
    QWidget* fileView = Panel4->currentWidget();
    if (!fileView)
        return;
    inFormResize_ = true;
    if (fileView->width() < 100) {
        // With a window 800 wide and a 200-wide folder pane, the info pane is set to 500, so the
        // file view gets about 100 back; if 100 or less would be left, the info pane is hidden
        // instead.
        const int w = width() - (FolderPaneVisible() ? FolderPaneWidth() : 0) - 100;
        if (w > 100)
            SetInfoPaneWidth(w);
        else
            Action_ShowInfoExecute();
    } else if (const int owed = infoWidthChosen_ - InfoPaneWidth(); owed > 0 && fileView->width() > 100) {
        // Widening again gives the right panel back what narrowing took, the file view keeping 100.
        SetInfoPaneWidth(InfoPaneWidth() + std::min(owed, fileView->width() - 100));
    }
    // With owed 50 and a file view 180 wide, the info pane grows by min(50, 80) = 50.
    inFormResize_ = false;
}

// --- menus that follow the current file

void TForm1::PopupMenu1Popup()
{
    const int i = CurrentIndex();
    if (i < 0)
        return;
    // The record stays locked while its fields are read.
    catalogue::LockedItem record(Catalogue, i);
    Actions->PopupCheck->setChecked(record->Checked);
    Actions->PopupBatch->setVisible(record->Checked);
    const bool jpeg = catalogue::IsJpegKind(record->FileKind);
    // The lossless and marker entries show only for JPEG files.
    Actions->PopupLossless->setVisible(jpeg);
    Actions->PopupMarker->setVisible(jpeg);
    Actions->PopupProtect->setChecked(record->ReadOnly);
}

void TForm1::PopupMenu3Popup()
{
    const int i = CurrentIndex();
    if (i < 0)
        return;
    // The temporary lock is let go at the end of this statement.
    Actions->PictureCheck->setChecked(catalogue::LockedItem(Catalogue, i)->Checked);
}

void TForm1::UpdateFileCommands(const catalogue::TImageCache& record)
{
    // currentJpeg_ feeds the jpeg flag that UpdatePictureCommands reads, so it is set first.
    currentJpeg_ = catalogue::IsJpegKind(record.FileKind);
    UpdatePictureCommands();
    Actions->Flip->setChecked(record.Flipped);
    Actions->Mirror->setChecked(record.Mirrored);
}

void TForm1::ResetViewModeChecks()
{
    // Every view-mode check is cleared; the caller then checks the one it wants.
    for (QAction* a : { Actions->CHANNEL_ALL, Actions->CHANNEL_R, Actions->CHANNEL_G, Actions->CHANNEL_B,
             Actions->CHANNEL_ROVER, Actions->CHANNEL_GOVER, Actions->CHANNEL_BOVER, Actions->CHANNEL_WOVER,
             Actions->ChannelAllMain, Actions->YCbCrWarning, Actions->ColorManagement })
        a->setChecked(false);
}

void TForm1::SetPictureModeEntries(bool pictureMode)
{
    // This is set before UpdatePictureCommands, which reads it.
    pictureEntries_ = pictureMode;
    UpdatePictureCommands();
    ZoomPl->setVisible(pictureMode);
    ShowZoom();
}

// --- the list

void TForm1::ListView1Click()
{
    // The file count is shown only in list view when no row is current.
    if (ViewType != catalogue::kViewList || CurrentIndex() != -1)
        return;
    SetStatusText(QStringLiteral("%1 個のファイル").arg(ListModel->ItemCount()));
    TellNoCurrentFile();
}

void TForm1::ListView1ColumnRightClick(int column, const QPoint& globalPos)
{
    // Only columns from index 2 on get the column menu.
    if (column < 2)
        return;
    Actions->ListPopup->popup(globalPos);
}

// --- sorting

void TForm1::SortByName1Click(int kind)
{
    // The current file is remembered by name because sorting moves it to a new index.
    const std::string current = FileNameAt(CurrentIndex());
    catalogue::SortCatalogue(Catalogue, { kind, SortTag });
    PlaceCurrentQuietly(IndexOfFile(current));
    SortKind = kind;
    // A kind outside 0 to 4 is still stored, but no entry gets checked.
    if (kind >= 0 && kind < 5)
        Actions->SortEntries[kind]->setChecked(true);
    // The maker works through the records in their order, so it starts again on the new one.
    if (ThumbnailMaker)
        Refresh1Click();
    // The neighbours decoded ahead follow the new order.
    if (PictureMode())
        PreloadAround(CurrentIndex());
    // Both views are repainted because the rows are now in a new order.
    ListView1->viewport()->update();
    DrawGrid1->viewport()->update();
}
