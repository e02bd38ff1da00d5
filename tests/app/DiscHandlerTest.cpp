/*
 * Checks how a drive status turns into a handler state, a message id and a text, and when the
 * services exist. The tests set the status on the test platform and then call UpdateState; setting
 * it alone does not move the handler. Most of them use a handler of their own, and the last one
 * goes through the start-up and shut-down functions instead.
 */
#include "app/DiscHandler.h"

#include <gtest/gtest.h>

#include <string>

#include "app/Services.h"
#include "platform/display.h"
#include "platform/testing/disc.h"
#include "tests/support/Headless.h"
#include "ui/Strings.h"

namespace {

class DiscHandlerTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Strings::Open();
    }
    void TearDown() override {
        // Also runs after a test that failed half-way or never started the service; a shut-down
        // with nothing to shut down does nothing. The strings close after the handler, in the
        // reverse of their use.
        ShutDownDiscHandler();
        Strings::Close();
        HeadlessTest::TearDown();
    }
};

TEST_F(DiscHandlerTest, DriveStatusTableAndMessageIds) {
    struct Case {
        int driveStatus;
        int state;
        int messageId;
    } cases[] = {
        {-1, DiscHandler::DISC_FATAL_ERROR, 143},
        {4, DiscHandler::DISC_NO_DISC, 140},
        {5, DiscHandler::DISC_COVER_OPEN, 139},
        {6, DiscHandler::DISC_WRONG_DISC, 141},
        {11, DiscHandler::DISC_READ_ERROR, 142},
        // Ready, busy, waiting, cover closed, motor stopped and the rest show nothing.
        {0, 0, -1},
        {1, 0, -1},
        {2, 0, -1},
        {3, 0, -1},
        {7, 0, -1},
        {8, 0, -1},
        {9, 0, -1},
        {10, 0, -1},
        {12, 0, -1},
        {-2, 0, -1},
        {1000, 0, -1},
    };
    GameCubeDiscHandler handler;
    // One handler serves all rows, so a row expecting state 0 also proves that the cover-open
    // message before it was cleared: the id must be back at -1 and the text empty.
    for (const Case& c : cases) {
        // From a known other state each time, so the change is seen.
        plat::testing::SetDiscDriveStatus(c.state == 0 ? plat::drive::COVER_OPEN : plat::drive::READY);
        handler.UpdateState();
        plat::testing::SetDiscDriveStatus(c.driveStatus);
        handler.UpdateState();
        EXPECT_EQ(handler.GetState(), c.state) << c.driveStatus;
        EXPECT_EQ(handler.GetMessageId(), c.messageId) << c.driveStatus;
        EXPECT_EQ(handler.HasMessage(), c.messageId >= 0) << c.driveStatus;
        if (c.messageId >= 0) {
            EXPECT_EQ(handler.GetMessageText(), Strings::Get(static_cast<StringEnums>(c.messageId)));
            EXPECT_FALSE(handler.GetMessageText().empty());
        } else {
            EXPECT_TRUE(handler.GetMessageText().empty());
        }
    }
}

TEST_F(DiscHandlerTest, NoDiscAndWrongDiscShowTheSameText) {
    GameCubeDiscHandler handler;
    plat::testing::SetDiscDriveStatus(plat::drive::NO_DISC);
    handler.UpdateState();
    // Kept as a string of its own, so the next UpdateState cannot alter the text it is compared
    // with. The two states have different ids, 140 and 141, and only the wording is shared.
    std::string noDisc = handler.GetMessageText();
    plat::testing::SetDiscDriveStatus(plat::drive::WRONG_DISC);
    handler.UpdateState();
    EXPECT_EQ(handler.GetMessageText(), noDisc);
    EXPECT_EQ(noDisc, "THIS IS NOT THE MOXOLAR GAME DISC. PLEASE INSERT THE MOXOLAR GAME DISC");
}

TEST_F(DiscHandlerTest, MessageIsInTheLanguageCurrentWhenTheStateChanges) {
    GameCubeDiscHandler handler;
    Strings::SetLanguage(LANGUAGE_GERMAN);
    plat::testing::SetDiscDriveStatus(plat::drive::COVER_OPEN);
    handler.UpdateState();
    std::string german = handler.GetMessageText();
    EXPECT_EQ(german, Strings::Get(STR_DISC_COVER_OPEN));
    // The same state keeps its message; a change takes the new language.
    Strings::SetLanguage(LANGUAGE_ENGLISH);
    handler.UpdateState();
    EXPECT_EQ(handler.GetMessageText(), german);
    // The text is chosen on a change of state, so going from cover open to cover open would keep
    // the German. Passing through READY makes the second opening a change, and the text is then
    // fetched in English.
    plat::testing::SetDiscDriveStatus(plat::drive::READY);
    handler.UpdateState();
    EXPECT_FALSE(handler.HasMessage());
    plat::testing::SetDiscDriveStatus(plat::drive::COVER_OPEN);
    handler.UpdateState();
    EXPECT_EQ(handler.GetMessageText(),
              "THE DISC COVER IS OPEN. IF YOU WANT TO CONTINUE THE GAME, PLEASE CLOSE THE DISC COVER");
    EXPECT_NE(german, handler.GetMessageText());
}

TEST_F(DiscHandlerTest, ReportErrorDrawsOneFrame) {
    GameCubeDiscHandler handler;
    plat::testing::SetDiscDriveStatus(plat::drive::RETRY);
    handler.UpdateState();
    // The count is taken after UpdateState, so the difference holds just the frames that
    // ReportError presents.
    uint64_t before = plat::PresentedFrames();
    handler.ReportError();
    EXPECT_EQ(plat::PresentedFrames(), before + 1);
}

TEST_F(DiscHandlerTest, ServicesAreNullOutsideTheirLifetime) {
    EXPECT_EQ(GetDiscHandler(), nullptr);
    StartUpDiscHandler();
    // Stops the test here on null, because the next line calls through the pointer.
    ASSERT_NE(GetDiscHandler(), nullptr);
    EXPECT_EQ(GetDiscHandler()->GetState(), DiscHandler::DISC_OK);
    ShutDownDiscHandler();
    EXPECT_EQ(GetDiscHandler(), nullptr);
    ShutDownDiscHandler();  // a second shut-down does nothing
    EXPECT_EQ(GetDiscHandler(), nullptr);

    StartUpSaveManager();
    // The same rule for the save manager: the second shut-down must be harmless and the service
    // must read as null afterwards.
    ShutDownSaveManager();
    ShutDownSaveManager();
    EXPECT_EQ(GetSaveManager(), nullptr);
    EXPECT_EQ(GetSoundEffectGenerator(), nullptr);  // started only by the data-loading screen
    EXPECT_EQ(GetMusicGenerator(), nullptr);
}

}  // namespace
