#pragma once
// Which records the thumbnail grid or the detail list has in view, for the
// thumbnail maker to make first: the range is worked out again after every
// scroll, resize and switch between the two, and reported when it changed.

#include <QObject>
#include <functional>
#include <utility>

class QAbstractItemView;
class TResizeDrawGrid;

class TVisibleCells : public QObject {
public:
    TVisibleCells(TResizeDrawGrid* grid, QAbstractItemView* list, QObject* parent = nullptr);

    // The first and last record index in view of whichever view is shown
    // (last < first when neither shows a record).
    std::pair<int, int> Range() const;
    // Works the range out again soon (after a change the views do not announce, such as a new folder).
    void Check();

    // Called with the new range whenever it changes.
    std::function<void(int first, int last)> OnChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Report();
    TResizeDrawGrid* grid_;
    QAbstractItemView* list_;
    std::pair<int, int> reported_ { 0, -1 };
    bool pending_ = false;
};
