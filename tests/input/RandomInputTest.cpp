/*
 * Checks the random input source, where an update sets one of ten functions and releases the one
 * chosen last. The players' objects live on between tests, so they are reset before and after use.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "InputTestSupport.h"
#include "input/RandomInput.h"

namespace {

TEST(RandomInput, FourPlayers) {
    for (int i = 0; i < RandomInput::kPlayers; ++i) {
        ASSERT_NE(RandomInput::Get(i), nullptr);
        EXPECT_STREQ(RandomInput::Get(i)->Description(), "Random");
    }
    EXPECT_NE(RandomInput::Get(0), RandomInput::Get(1));
    EXPECT_EQ(RandomInput::Get(2), RandomInput::Get(2));
    // Index 4 is the first past the four players. The macro expects the death only in debug builds
    // and otherwise just runs the call.
    EXPECT_DEBUG_DEATH(RandomInput::Get(4), "player");
}

TEST(RandomInput, PressesOneOfTenAndReleasesTheLastChoice) {
    // A fixed seed keeps the run repeatable; 500 draws give each of the ten functions about 50
    // chances.
    std::srand(7);
    RandomInput& r = *RandomInput::Get(0);
    r.Reset();
    RandomInput::Get(1)->Reset();
    int seen[10] = {};
    for (int i = 0; i < 500; ++i) {
        r.Update(0.016f);
        Functions active = Active(r);
        ASSERT_EQ(active.size(), 1u) << Show(active);
        ASSERT_LT(active[0], 10);
        ++seen[active[0]];
    }
    for (int f = 0; f < 10; ++f) EXPECT_GT(seen[f], 0) << f;

    // The last choice is shared: player 1 releases what player 0 chose, so player 0's own
    // choice stays until a reader clears it.
    const int chosen = Active(r)[0];
    RandomInput::Get(1)->Update(0.016f);
    EXPECT_TRUE(r.IsFunctionActive(Controller::CONTROL_FUNCTION(chosen)));
    r.Reset();
    RandomInput::Get(1)->Reset();
}

}  // namespace
