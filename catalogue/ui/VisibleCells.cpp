/*
 * Keeps track of which record indices are on screen in either the thumbnail grid or the detail
 * list. Events on both views are watched: resize, show and hide on each view and its viewport,
 * plus its scroll bar's value and range. Each of these calls Check, which sets a flag and queues
 * one zero-delay Report. Report computes Range, and calls OnChanged only when the result differs
 * from the last one reported.
 */
#include "catalogue/ui/VisibleCells.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "catalogue/ui/ResizeDrawGrid.h"

TVisibleCells::TVisibleCells(TResizeDrawGrid* grid, QAbstractItemView* list, QObject* parent)
    : QObject(parent)
    , grid_(grid)
    , list_(list)
{
    // Each view and its viewport are watched, because a resize of either can change which rows
    // fit.
    for (QAbstractScrollArea* view :
        { static_cast<QAbstractScrollArea*>(grid_), static_cast<QAbstractScrollArea*>(list_) }) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Check(); });
        connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { Check(); });
    }
}

std::pair<int, int> TVisibleCells::Range() const
{
    if (grid_->isVisible()) {
        const int count = grid_->ItemCount ? grid_->ItemCount() : grid_->ColCount() * grid_->RowCount();
        const int first = grid_->TopRow() * grid_->ColCount();
        // Whole visible rows are reported. With 4 columns, visible rows 2..4 and 13 items, this
        // gives first = 8 and last = min(12, 19) = 12.
        const int last = std::min(count - 1, (grid_->LastVisibleRow() + 1) * grid_->ColCount() - 1);
        return { first, last };
    }
    if (list_->isVisible() && list_->model()) {
        // An invalid index at the top-left of the viewport means the list shows no row.
        const QModelIndex top = list_->indexAt(QPoint(0, 0));
        if (!top.isValid())
            return { 0, -1 };
        const QModelIndex bottom = list_->indexAt(QPoint(0, list_->viewport()->height() - 1));
        // The bottom index is invalid when the rows end above the viewport's bottom edge, so the
        // model's last row is used instead.
        return { top.row(), bottom.isValid() ? bottom.row() : list_->model()->rowCount() - 1 };
    }
    return { 0, -1 };
}

void TVisibleCells::Check()
{
    // Worked out once the views have taken in the change that prompted it.
    if (pending_)
        return;
    pending_ = true;
    // A zero timer merges a burst of triggers into one Report, run after the views have updated
    // their geometry.
    QTimer::singleShot(0, this, [this] { Report(); });
}

void TVisibleCells::Report()
{
    // The flag is cleared before the range is computed, so a Check made from inside OnChanged
    // schedules a new Report.
    pending_ = false;
    const std::pair<int, int> range = Range();
    // reported_ starts as {0,-1}, so an empty range shown first is never reported.
    if (range == reported_)
        return;
    reported_ = range;
    if (OnChanged)
        OnChanged(range.first, range.second);
}

bool TVisibleCells::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        Check();
        break;
    default:
        break;
    }
    // Returning false lets every event still reach the view.
    return false;
}
