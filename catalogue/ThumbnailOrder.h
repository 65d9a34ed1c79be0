#pragma once
// The order in which the thumbnail maker's workers take the records: the
// cells in view first, in order, then the records after them, then those
// before. Telling it another view re-orders whatever is still waiting; each
// index is handed out once. Thread-safe.

#include <mutex>
#include <vector>

namespace catalogue {

class TThumbnailOrder {
public:
    explicit TThumbnailOrder(int count = 0);

    // Starts over with `count` records, none handed out; the view is kept.
    void Reset(int count);
    // The indices first..last (inclusive) are in view; an empty range (last <
    // first) leaves plain catalogue order. May come before Reset.
    void SetVisible(int first, int last);
    // The next index to make, or -1 when every index has been handed out.
    int Next();
    // The catalogue has only `count` records now: later indices are dropped.
    void EndAt(int count);
    // How many indices are still to be handed out.
    int Waiting() const;

private:
    mutable std::mutex mutex_;
    std::vector<bool> taken_;
    int count_ = 0;
    int waiting_ = 0;
    int visibleFirst_ = 0; // as told, not limited to the count
    int visibleLast_ = -1;
    int visibleNext_ = 0; // the next index of the view to look at
    int restStep_ = 0; // how far the walk through the rest has come

    void Restart();
    // The rest starts below the view and wraps round to it.
    int RestStart() const;
};

} // namespace catalogue
