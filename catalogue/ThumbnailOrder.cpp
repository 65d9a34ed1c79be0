/*
 * Hands out record indices to the thumbnail workers, each index once, with a taken_ flag per index
 * set under the mutex as Next returns it. A re-ordered walk after SetVisible or Reset therefore
 * just passes over flagged indices. Next walks the view first, then the rest from below the view
 * round to its top, and EndAt shortens the walk when records vanish.
 */
#include "catalogue/ThumbnailOrder.h"

#include <algorithm>

namespace catalogue {

TThumbnailOrder::TThumbnailOrder(int count)
{
    Reset(count);
}

void TThumbnailOrder::Reset(int count)
{
    std::lock_guard lock(mutex_);
    count_ = std::max(count, 0);
    taken_.assign(static_cast<size_t>(count_), false);
    waiting_ = count_;
    Restart();
}

void TThumbnailOrder::SetVisible(int first, int last)
{
    std::lock_guard lock(mutex_);
    visibleFirst_ = std::max(first, 0);
    visibleLast_ = last;
    Restart();
}

void TThumbnailOrder::Restart()
{
    // Indices already handed out are passed over on the new walk.
    visibleNext_ = visibleFirst_;
    restStep_ = 0;
}

int TThumbnailOrder::RestStart() const
{
    // After the view comes what lies below it (where the user is likely to go next).
    const int start = visibleLast_ >= visibleFirst_ ? visibleLast_ + 1 : 0;
    return start < count_ ? start : 0;
}

int TThumbnailOrder::Next()
{
    std::lock_guard lock(mutex_);
    const auto take = [this](int i) {
        if (taken_[static_cast<size_t>(i)])
            return false;
        taken_[static_cast<size_t>(i)] = true;
        --waiting_;
        return true;
    };
    // The view is not clamped to the count, so this loop also stops at count_.
    while (visibleNext_ <= visibleLast_ && visibleNext_ < count_) {
        const int i = visibleNext_++;
        if (take(i))
            return i;
    }
    const int start = RestStart();
    // Example: count 10, view 3..5 gives 3, 4, 5, then 6, 7, 8, 9, 0, 1, 2, passing over the
    // view's indices as already taken.
    while (restStep_ < count_) {
        int i = start + restStep_++;
        if (i >= count_)
            i -= count_;
        if (take(i))
            return i;
    }
    return -1;
}

void TThumbnailOrder::EndAt(int count)
{
    std::lock_guard lock(mutex_);
    count = std::max(count, 0);
    if (count >= count_)
        return;
    // Only the indices never handed out were still counted as waiting.
    waiting_ -= static_cast<int>(std::count(taken_.begin() + count, taken_.end(), false));
    count_ = count;
    taken_.resize(static_cast<size_t>(count));
    Restart();
}

int TThumbnailOrder::Waiting() const
{
    std::lock_guard lock(mutex_);
    return waiting_;
}

} // namespace catalogue
