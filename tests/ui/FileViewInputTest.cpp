// The file views under the mouse and across re-sorts: a click on a list row
// shows that file, a right click makes the file under the pointer current
// before its menu opens, a re-sort keeps the current file current and in
// sight, the list never shows a record's old texts, and the status bar names
// a compulsory flash.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>
#include <gtest/gtest.h>

#include "app/MainActions.h"
#include "app/MainForm.h"
#include "catalogue/CellLayout.h"
#include "catalogue/ui/CatalogueListModel.h"
#include "catalogue/ui/ResizeDrawGrid.h"
#include "support/ExifBuilder.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace {

class FileViewInputTest : public uitest::WindowTest {
protected:
    // 60 JPEGs, p00 to p59, each with a Make tag, an exposure of 1/(100+i) and a Flash value of 9,
    // the value the status bar must name.
    void SetUp() override
    {
        uitest::WindowTest::SetUp();
        // Names in one order, sizes in the reverse one (more padding in the comment).
        for (int i = 0; i < kFiles; ++i) {
            exiftest::TiffBuilder tiff(false);
            tiff.ifd0.Ascii(271, "Canon");
            tiff.exif.Rational(33434, { { 1, 100u + i } });
            tiff.exif.Short(37385, { 9 });
            tiff.withExif = true;
            // 16 bytes hold "p59.jpg" and its terminator.
            char name[16];
            std::snprintf(name, sizeof name, "p%02d.jpg", i);
            testsupport::WriteFile(photos.Folder() + name,
                exiftest::JpegBuilder()
                    .Exif(tiff.Build().bytes)
                    .Comment(std::string(static_cast<size_t>(1000 * (kFiles - i)), 'x'))
                    .Frame(32, 24)
                    .Build());
        }
    }
    void TearDown() override
    {
        form.reset();
        uitest::WindowTest::TearDown();
    }
    // The fixed window size keeps row and cell positions stable. The view type is set before the
    // folder opens, and the recording view is registered first, so it hears the first selection.
    void Open(int viewType)
    {
        form = std::make_unique<TForm1>();
        form->resize(1000, 700);
        form->show();
        form->ChangeViewType(viewType);
        form->AddCurrentFileView(&view);
        uitest::OpenFolderAndWait(*form, photos.Folder());
        QApplication::processEvents();
    }
    // Strips the folder prefix, leaving the bare file name.
    std::string Name(int index) const { return form->FileNameAt(index).substr(photos.Folder().size()); }
    bool StatusNames(int index) const
    {
        return form->StatusBarIn->text().contains(QString::fromStdString(Name(index)));
    }
    QPoint RowCentre(int row) const { return form->ListView1->visualRect(form->ListModel->index(row, 0)).center(); }
    QPoint CellCentre(int index) const
    {
        const TResizeDrawGrid& grid = *form->DrawGrid1;
        // Column is index modulo the column count and row is index divided by it; with 5 columns,
        // index 12 is column 2, row 2.
        return grid.CellRect(index % grid.ColCount(), index / grid.ColCount()).center();
    }
    bool Visible(int index) const
    {
        // In the list a row counts only if its whole rectangle lies in the viewport. In the grid
        // its row must lie between the top row and the last visible row.
        if (form->ViewType == catalogue::kViewList) {
            const QRect rect = form->ListView1->visualRect(form->ListModel->index(index, 0));
            return form->ListView1->viewport()->rect().contains(rect);
        }
        const TResizeDrawGrid& grid = *form->DrawGrid1;
        const int row = index / grid.ColCount();
        return row >= grid.TopRow() && row <= grid.LastVisibleRow();
    }

    static constexpr int kFiles = 60;
    testsupport::TempDir photos;
    // What the window tells its panels; it outlives the window.
    uitest::RecordingView view;
    std::unique_ptr<TForm1> form;
};

} // namespace

TEST_F(FileViewInputTest, ClickOnAListRowShowsThatFile)
{
    Open(catalogue::kViewList);
    form->SelectFile(0);
    QApplication::processEvents();
    ASSERT_TRUE(StatusNames(0));
    uitest::Click(form->ListView1->viewport(), Qt::LeftButton, RowCentre(3));
    QApplication::processEvents();
    EXPECT_EQ(form->CurrentIndex(), 3);
    EXPECT_TRUE(StatusNames(3)) << form->StatusBarIn->text().toStdString();
    EXPECT_EQ(view.Last(), form->FileNameAt(3));
    // Clicking a row must also enable the lossless entry for the shown file.
    EXPECT_TRUE(form->Actions->LosslessEntry->isEnabled());
}

TEST_F(FileViewInputTest, RightClickMakesTheFileUnderThePointerCurrent)
{
    for (const int viewType : { catalogue::kViewMedium, catalogue::kViewList }) {
        SCOPED_TRACE(viewType);
        Open(viewType);
        form->SelectFile(0);
        QApplication::processEvents();
        if (viewType == catalogue::kViewList) {
            const QPoint at = RowCentre(2);
            // The list gets both the right-button click and an explicit context menu event at the
            // same point. The grid is given only the click.
            uitest::Click(form->ListView1->viewport(), Qt::RightButton, at);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, form->ListView1->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(form->ListView1->viewport(), &menu);
        } else {
            uitest::Click(form->DrawGrid1->viewport(), Qt::RightButton, CellCentre(2));
        }
        QApplication::processEvents();
        EXPECT_TRUE(form->Actions->PopupMenu1->isVisible());
        form->Actions->PopupMenu1->hide();
        EXPECT_EQ(form->CurrentIndex(), 2);
        EXPECT_TRUE(StatusNames(2)) << form->StatusBarIn->text().toStdString();
    }
}

TEST_F(FileViewInputTest, ReSortKeepsTheCurrentFileCurrentAndInSight)
{
    for (const int viewType : { catalogue::kViewSmall, catalogue::kViewList }) {
        SCOPED_TRACE(viewType);
        Open(viewType);
        form->SelectFile(3);
        QApplication::processEvents();
        const std::string current = form->FileNameAt(3);
        // By file size the order turns round: the fourth file goes near the end.
        form->SortByName1Click(3);
        QApplication::processEvents();
        const int now = form->IndexOfFile(current);
        ASSERT_EQ(now, kFiles - 4);
        EXPECT_EQ(form->CurrentIndex(), now);
        EXPECT_TRUE(Visible(now));
        EXPECT_EQ(view.Last(), current); // the panels still show it
    }
}

TEST_F(FileViewInputTest, TheListShowsARecordChangedWhileTheGridShowed)
{
    Open(catalogue::kViewList);
    // The index is taken before the switch and the re-sort, so its row 0 must now display the
    // record re-sorted there, p59.jpg.
    const QModelIndex first = form->ListModel->index(0, 0);
    ASSERT_EQ(form->ListModel->data(first, Qt::DisplayRole).toString(), "p00.jpg");
    form->ChangeViewType(catalogue::kViewMedium);
    form->SortByName1Click(3);
    form->ChangeViewType(catalogue::kViewList);
    EXPECT_EQ(form->ListModel->data(first, Qt::DisplayRole).toString().toStdString(), Name(0));
    EXPECT_EQ(Name(0), "p59.jpg");
}

TEST_F(FileViewInputTest, CompulsoryFlashIsNamed)
{
    Open(catalogue::kViewMedium);
    form->SelectFile(1);
    QApplication::processEvents();
    EXPECT_TRUE(form->StatusBarIn->text().contains(QStringLiteral("Fla:強制発光")))
        << form->StatusBarIn->text().toStdString();
}
