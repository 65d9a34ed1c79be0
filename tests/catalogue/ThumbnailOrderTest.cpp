// The order in which the maker's workers take records: the cells in view
// first, then below them, then above; a new view re-orders what still waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "catalogue/ThumbnailOrder.h"

namespace {

using catalogue::TThumbnailOrder;

std::vector<int> Take(TThumbnailOrder& order, int n = 1000)
{
    std::vector<int> taken;
    while (n-- > 0) {
        const int i = order.Next();
        if (i < 0)
            break;
        taken.push_back(i);
    }
    return taken;
}

TEST(ThumbnailOrder, ViewFirstThenBelowThenAbove)
{
    const struct {
        int first, last;
        std::vector<int> order;
    } cases[] = {
        { 0, -1, { 0, 1, 2, 3, 4, 5, 6, 7 } }, // nothing in view: catalogue order
        { 3, 4, { 3, 4, 5, 6, 7, 0, 1, 2 } },
        { 5, 20, { 5, 6, 7, 0, 1, 2, 3, 4 } }, // a view reaching past the last record
        { 0, 7, { 0, 1, 2, 3, 4, 5, 6, 7 } },
    };
    for (const auto& c : cases) {
        TThumbnailOrder order;
        order.SetVisible(c.first, c.last); // told before the count is known
        order.Reset(8);
        EXPECT_EQ(Take(order), c.order) << c.first << ".." << c.last;
        EXPECT_EQ(order.Waiting(), 0);
    }
}

TEST(ThumbnailOrder, ScrollingReordersWhatStillWaits)
{
    TThumbnailOrder order(10);
    order.SetVisible(0, 2);
    EXPECT_EQ(Take(order, 4), (std::vector<int> { 0, 1, 2, 3 }));
    // Scrolled down: 7..8 now, then 9, then what is left above.
    order.SetVisible(7, 8);
    EXPECT_EQ(Take(order, 3), (std::vector<int> { 7, 8, 9 }));
    // Back up over records already made: only the waiting ones come.
    order.SetVisible(2, 5);
    EXPECT_EQ(Take(order), (std::vector<int> { 4, 5, 6 }));
    EXPECT_EQ(order.Waiting(), 0);
}

TEST(ThumbnailOrder, RecordsDeletedAtTheEndAreDropped)
{
    TThumbnailOrder order(10);
    order.SetVisible(6, 8);
    EXPECT_EQ(order.Next(), 6);
    order.EndAt(7); // records 7.. are gone
    EXPECT_EQ(order.Waiting(), 6);
    EXPECT_EQ(Take(order), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    order.EndAt(20);
    EXPECT_EQ(order.Next(), -1);
}

TEST(ThumbnailOrder, ConcurrentTakersGetEveryIndexOnce)
{
    TThumbnailOrder order(20000);
    std::vector<std::vector<int>> taken(4);
    std::vector<std::thread> threads;
    for (auto& mine : taken)
        threads.emplace_back([&order, &mine] {
            for (int i = order.Next(); i >= 0; i = order.Next()) {
                mine.push_back(i);
                if (i % 1000 == 0)
                    order.SetVisible(i / 2, i / 2 + 50);
            }
        });
    for (auto& t : threads)
        t.join();
    std::vector<int> all;
    for (const auto& mine : taken)
        all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), 20000u);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(all[static_cast<size_t>(i)], i);
}

} // namespace
