/*
 * Gives each colour its own number of adds in two counters and reads the totals back, so that a
 * mix-up between slots shows as a wrong count.
 */
#include "cube/BombCounter.h"

#include <gtest/gtest.h>

namespace {

// The counters' colour order is the order the statistics screen and the bomb table use.
TEST(BombCounter, ColoursCountSeparatelyAndClearResetsAll) {
    struct Case {
        BombCounter::COLOUR colour;
        int adds;
    };
    const Case cases[] = {
        {BombCounter::GREEN, 1}, {BombCounter::BLUE, 2},   {BombCounter::ORANGE, 3},
        {BombCounter::RED, 4},   {BombCounter::YELLOW, 5},
    };
    BombCounter bombs;
    ReverseBombCounter timeBombs;
    for (const Case& c : cases) {
        for (int i = 0; i < c.adds; ++i) {
            bombs.Add(c.colour);
            // The second counter takes the mirrored number, so colour 1 lands in slot 3 and colour
            // 2 stays in slot 2.
            timeBombs.Add(static_cast<ReverseBombCounter::COLOUR>(4 - static_cast<int>(c.colour)));
        }
    }
    for (const Case& c : cases) {
        EXPECT_EQ(bombs.m_Counts[c.colour], c.adds) << c.colour;
        EXPECT_EQ(timeBombs.m_Counts[4 - static_cast<int>(c.colour)], c.adds) << c.colour;
    }

    bombs.Add(static_cast<BombCounter::COLOUR>(5));  // no such colour: nothing is written
    bombs.Add(static_cast<BombCounter::COLOUR>(-1));
    // Reading a colour that does not exist gives 0 instead of a value from past the array.
    EXPECT_EQ(bombs.Get(static_cast<BombCounter::COLOUR>(5)), 0);

    bombs.Clear();
    timeBombs.Clear();
    for (const Case& c : cases) {
        EXPECT_EQ(bombs.Get(c.colour), 0);
        EXPECT_EQ(timeBombs.Get(static_cast<ReverseBombCounter::COLOUR>(c.colour)), 0);
    }
}

}  // namespace
