// The pad script of the bonus-level screenshot (scripts/shots/bonus.pad) played on the headless
// platform from power-on: it must still lead a player through level 0 to its bonus level.
#include <gtest/gtest.h>

#include <string>

#include "tests/screens/SequenceFixture.h"

namespace {

class BonusShot : public SequenceTest {};

TEST_F(BonusShot, TheScreenshotsPadScriptReachesTheBonusLevel) {
    plat::Options options;
    options.padScript = std::string(MOXOLAR_SOURCE_DIR) + "/scripts/shots/bonus.pad";
    ASSERT_TRUE(StartHeadless(options));
    plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
    connectPad0_ = false;
    PowerOn();
    // The screenshots are taken from frame 12300 on, a few seconds into the bonus level.
    int frame = 0;
    for (; frame < 12250 && Current() != GMS::BONUS; ++frame) Frame();
    EXPECT_EQ(Current(), GMS::BONUS) << "at frame " << frame;
}

}  // namespace
