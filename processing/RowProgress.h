#pragma once
// The progress bar of a filter, moved every 100 rows: when the filter reaches
// a row whose number is a multiple of 100 it passes on a position out of a
// maximum, in percent.

#include <cstdint>

#include "platform/Progress.h"

namespace processing {

class RowProgress {
public:
    RowProgress(const platform::Progress& progress, int maximum)
        : progress_(progress)
        , maximum_(maximum > 0 ? maximum : 1)
    {
    }
    // At picture row y, the bar's position; false when the callback asks to stop.
    bool AtRow(int y, int position) const { return !progress_ || y % 100 != 0 || progress_(position, maximum_); }

private:
    const platform::Progress& progress_;
    int maximum_;
};

} // namespace processing
