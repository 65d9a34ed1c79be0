/*
 * An owner-drawn grid widget of equal-sized cells that scrolls vertically by pixels. Column and
 * row counts, cell width and cell height are each kept at 1 or more, and the current cell is
 * clamped inside the counts. The scroll bar's range is recomputed whenever the counts, the sizes
 * or the viewport change. Painting, resizing, selection and unhandled input are handed to the
 * window through the std::function callbacks. Keyboard and mouse moves go through SetCurrent,
 * which clamps the cell and scrolls it into view before OnSelectCell runs.
 */
#include "catalogue/ui/ResizeDrawGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

TResizeDrawGrid::TResizeDrawGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // CellRect places columns from x 0 with no horizontal offset, so only vertical scrolling is
    // handled.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The white Base and Window colours blank any area no cell covers, such as space past the last
    // column.
    viewport()->setAutoFillBackground(true);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(p);
}

void TResizeDrawGrid::SetColCount(int n)
{
    // Counts below 1 become 1, so later divisions and modulos by colCount_ never see zero; for
    // example, SetColCount(0) when there is one column does nothing.
    if (std::max(n, 1) == colCount_)
        return;
    colCount_ = std::max(n, 1);
    // The current cell is pulled back inside the new count, but nothing scrolls to it here.
    col_ = std::min(col_, colCount_ - 1);
    UpdateScrollBar();
    viewport()->update();
}

void TResizeDrawGrid::SetRowCount(int n)
{
    if (std::max(n, 1) == rowCount_)
        return;
    rowCount_ = std::max(n, 1);
    row_ = std::min(row_, rowCount_ - 1);
    UpdateScrollBar();
    viewport()->update();
}

void TResizeDrawGrid::SetDefaultColWidth(int w)
{
    // At least 1, because MouseToCell divides by it.
    colWidth_ = std::max(w, 1);
    UpdateScrollBar();
    viewport()->update();
}

void TResizeDrawGrid::SetDefaultRowHeight(int h)
{
    rowHeight_ = std::max(h, 1);
    // An arrow click on the scroll bar moves exactly one row.
    verticalScrollBar()->setSingleStep(rowHeight_);
    UpdateScrollBar();
    viewport()->update();
}

void TResizeDrawGrid::SetCurrent(int col, int row)
{
    col_ = std::clamp(col, 0, colCount_ - 1);
    row_ = std::clamp(row, 0, rowCount_ - 1);
    ScrollToCurrent();
    viewport()->update();
}

int TResizeDrawGrid::TopRow() const
{
    // The scroll value is in pixels: with a value of 250 and rows 100 high, the top row is 2,
    // partly hidden.
    return verticalScrollBar()->value() / rowHeight_;
}

int TResizeDrawGrid::LastVisibleRow() const
{
    // Value 250 with a viewport 300 high gives (250+300)/100 = 5, capped at the last row.
    return std::min(rowCount_ - 1, (verticalScrollBar()->value() + viewport()->height()) / rowHeight_);
}

QRect TResizeDrawGrid::CellRect(int col, int row) const
{
    // Rows above the scroll position get negative y values.
    return QRect(col * colWidth_, row * rowHeight_ - verticalScrollBar()->value(), colWidth_, rowHeight_);
}

bool TResizeDrawGrid::MouseToCell(const QPoint& pos, int& col, int& row) const
{
    // Integer division truncates toward zero, so without this check x = -50 would map to column 0.
    if (pos.x() < 0 || pos.y() < 0)
        return false;
    col = pos.x() / colWidth_;
    row = (pos.y() + verticalScrollBar()->value()) / rowHeight_;
    // Points right of the last column or below the last row give false, though col and row are
    // still written.
    return col < colCount_ && row < rowCount_;
}

void TResizeDrawGrid::ScrollToCurrent()
{
    QScrollBar* bar = verticalScrollBar();
    const int top = row_ * rowHeight_;
    // This scrolls as little as possible. With rows 100 high, a viewport 250 high and value 0, row
    // 3 ends at 400 > 250, so the value becomes 150.
    if (top < bar->value())
        bar->setValue(top);
    else if (top + rowHeight_ > bar->value() + viewport()->height())
        bar->setValue(top + rowHeight_ - viewport()->height());
}

void TResizeDrawGrid::UpdateScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(std::max(viewport()->height(), 1));
    // The range is the content height minus the viewport: 10 rows of 100 in 250 pixels gives
    // 0..750, and 0..0 when everything fits.
    bar->setRange(0, std::max(0, rowCount_ * rowHeight_ - viewport()->height()));
}

void TResizeDrawGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRegion& dirty = event->region();
    // The dirty area is blanked first, so cells the callback leaves undrawn come out white.
    for (const QRect& r : dirty)
        painter.fillRect(r, Qt::white);
    if (!OnDrawCell)
        return;
    const int first = TopRow();
    const int last = LastVisibleRow();
    // Only the cells that need it: a thumbnail arriving repaints its own cell, not the screen.
    for (int row = first; row <= last; ++row)
        for (int col = 0; col < colCount_; ++col) {
            const QRect cell = CellRect(col, row);
            if (dirty.intersects(cell))
                OnDrawCell(col, row, cell, col == col_ && row == row_, painter);
        }
}

// The viewport height has changed, so the scroll range and page step are recomputed before
// OnResize is told the new viewport size.
void TResizeDrawGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
    if (OnResize)
        OnResize(viewport()->width(), viewport()->height());
}

void TResizeDrawGrid::keyPressEvent(QKeyEvent* event)
{
    int col = col_, row = row_;
    // A page is the number of whole rows that fit, at least 1: a viewport 250 high with rows 100
    // high gives 2.
    const int page = std::max(1, viewport()->height() / rowHeight_);
    switch (event->key()) {
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_PageUp:
        row -= page;
        break;
    case Qt::Key_PageDown:
        row += page;
        break;
    case Qt::Key_Home:
        col = 0;
        row = 0;
        break;
    case Qt::Key_End: {
        // With 7 items in 3 columns, last = 6, so End goes to column 0, row 2; with no items it
        // goes to cell 0,0.
        const int count = ItemCount ? ItemCount() : colCount_ * rowCount_;
        const int last = std::max(count, 1) - 1;
        col = last % colCount_;
        row = last / colCount_;
        break;
    }
    default:
        // The base handler only sees keys that OnKeyDown did not take.
        if (!OnKeyDown || !OnKeyDown(event))
            QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // SetCurrent clamps the moved cell, so Left in column 0 stays there and Right does not wrap to
    // the next row; OnSelectCell is still called.
    SetCurrent(col, row);
    if (OnSelectCell)
        OnSelectCell();
}

void TResizeDrawGrid::mousePressEvent(QMouseEvent* event)
{
    int col = 0, row = 0;
    // A right press picks its cell too, so a context menu acts on the file under the pointer.
    const bool picks = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    if (picks && MouseToCell(event->position().toPoint(), col, row)) {
        SetCurrent(col, row);
        if (OnSelectCell)
            OnSelectCell();
    }
    // OnMouseDown runs after the current cell has already moved to the pressed cell.
    if (OnMouseDown)
        OnMouseDown(event);
    QAbstractScrollArea::mousePressEvent(event);
}

void TResizeDrawGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event);
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TResizeDrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TResizeDrawGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click callback replaces the default handling instead of adding to it.
    if (OnDblClick)
        OnDblClick(event);
    else
        QAbstractScrollArea::mouseDoubleClickEvent(event);
}
