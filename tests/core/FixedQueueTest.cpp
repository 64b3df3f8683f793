/*
 * Checks a first-in, first-out queue with room for a fixed number of elements and a limit that can
 * be set lower. When full it refuses new elements instead of dropping old ones. Elements enter
 * through Push, or through Reserve followed by Commit.
 */
#include "core/model/FixedQueue.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace orvane {
namespace {

// Index 0 is the oldest element, so the result lists the order in which PopFront would remove
// them.
std::vector<int> Contents(const FixedQueue<int, 4>& queue) {
    std::vector<int> values;
    for (std::size_t i = 0; i < queue.Count(); ++i) {
        values.push_back(queue.At(i));
    }
    return values;
}

TEST(FixedQueueTest, LimitIsCutToTheRoomItHas) {
    struct Case {
        std::size_t asked;
        std::size_t limit;
    };
    // The limit is held between 1 and the capacity of 4: 0 is raised to 1, and 5 and the largest
    // size_t are lowered to 4.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{4, 4}, Case{5, 4},
                          Case{static_cast<std::size_t>(-1), 4}}) {
        FixedQueue<int, 4> queue(c.asked);
        EXPECT_EQ(queue.Limit(), c.limit) << "asked " << c.asked;
        for (int i = 0; i < 10; ++i) {
            queue.Push(i);
        }
        EXPECT_EQ(queue.Count(), c.limit) << "asked " << c.asked;
    }
}

TEST(FixedQueueTest, AFullQueueRefusesTheNewestAndKeepsTheOrder) {
    FixedQueue<int, 4> queue(3);
    EXPECT_TRUE(queue.Push(1));
    EXPECT_TRUE(queue.Push(2));
    EXPECT_TRUE(queue.Push(3));
    EXPECT_FALSE(queue.Push(4));
    EXPECT_EQ(Contents(queue), (std::vector<int>{1, 2, 3}));

    queue.PopFront();
    EXPECT_EQ(Contents(queue), (std::vector<int>{2, 3}));
    // Removing 1 freed a place, so 5 is accepted and goes behind 3.
    EXPECT_TRUE(queue.Push(5));
    EXPECT_EQ(Contents(queue), (std::vector<int>{2, 3, 5}));

    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    queue.PopFront(); // an empty queue stays empty
    EXPECT_EQ(queue.Count(), 0u);
}

TEST(FixedQueueTest, ReserveFillsInPlaceOnlyWhenThereIsRoom) {
    FixedQueue<int, 4> queue(1);
    // The value must be written between Reserve and Commit, as Commit is what adds the element.
    int* slot = queue.Reserve();
    ASSERT_NE(slot, nullptr);
    *slot = 7;
    queue.Commit();
    EXPECT_EQ(queue.Reserve(), nullptr);
    queue.Commit(); // a commit without room adds nothing
    EXPECT_EQ(Contents(queue), (std::vector<int>{7}));
}

} // namespace
} // namespace orvane
