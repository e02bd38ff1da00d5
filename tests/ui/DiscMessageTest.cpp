// The disc-error message as the frame loop draws it: the handler reads the headless drive,
// and its frame shows the message's six lines, centred, in the built-in font.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/DiscHandler.h"
#include "platform/testing/disc.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/DiscMessage.h"
#include "ui/Strings.h"
#include "ui/TextLayout.h"
#include "ui/TextMessage.h"

namespace {

class DiscMessageTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Strings::Open();
    }
    void TearDown() override {
        discmessage::Release();
        UiTest::TearDown();
    }

    // One frame of the loop with the drive in status: the handler's state, then its frame (an
    // empty one while the drive is fine).
    const eng::FrameRecord& FrameWithDrive(GameCubeDiscHandler& handler, int status) {
        plat::testing::SetDiscDriveStatus(status);
        handler.UpdateState();
        if (handler.GetState() != DiscHandler::DISC_OK) {
            handler.ReportError();  // a whole frame of its own
        } else {
            Frame([] {});
        }
        return m_pRecorder->Last();
    }
};

void ExpectCentredFromY160(const TextMessage& message, const char* text) {
    textlayout::WrappedMessage wrapped;
    textlayout::WrapMessage(text, wrapped);
    for (int i = 0; i < TextMessage::kLines; ++i) {
        const Text* line = message.GetLine(i);
        ASSERT_NE(line, nullptr) << "line " << i;
        EXPECT_EQ(line->font, FontManager::GetFont(FontManager::FONT_BUILT_IN));
        EXPECT_NEAR(line->position.x + line->width / 2, 320, 1e-3) << "line " << i;
        EXPECT_EQ(line->position.y, 160 + 24 * i) << "line " << i;
        const char* expected = i < wrapped.lineCount ? wrapped.lines[i] : " ";
        EXPECT_FLOAT_EQ(line->width, textlayout::TextWidth(expected)) << "line " << i;
    }
}

TEST_F(DiscMessageTest, ACoverOpenShowsItsSixLinesAlsoWithThePoolFull) {
    for (bool poolFull : {false, true}) {
        SCOPED_TRACE(poolFull ? "pool full" : "pool free");
        std::vector<std::unique_ptr<Text>> hog;
        if (poolFull) {
            while (Text* t = new Text("G", 1.0f, nullptr)) hog.emplace_back(t);
            ASSERT_EQ(hog.size(), static_cast<size_t>(Text::kPoolTexts));
        }
        GameCubeDiscHandler handler;
        const eng::FrameRecord& frame = FrameWithDrive(handler, plat::drive::COVER_OPEN);
        ASSERT_EQ(handler.GetState(), DiscHandler::DISC_COVER_OPEN);
        ASSERT_NE(discmessage::Current(), nullptr);
        ExpectCentredFromY160(*discmessage::Current(), Strings::Get(STR_DISC_COVER_OPEN));
        EXPECT_GT(Drawn(frame).size(), 40u) << "the message's glyphs are drawn";
        // The bracket's depth clear, then the message's black screen under it.
        ASSERT_EQ(frame.clears.size(), 2u);
        EXPECT_EQ(frame.clears[1].mask, eng::kClearColour);
        EXPECT_EQ(frame.clears[1].colour.x, 0);
        EXPECT_EQ(frame.clears[1].colour.w, 1);
        EXPECT_EQ(frame.clears[1].viewport, (eng::Viewport{0, 0, 640, 480}));
        discmessage::Release();
    }
}

TEST_F(DiscMessageTest, ANewErrorReWrapsTheKeptMessageAndAClearedOneDrawsNothing) {
    GameCubeDiscHandler handler;
    FrameWithDrive(handler, plat::drive::COVER_OPEN);
    TextMessage* kept = discmessage::Current();
    const int live = Text::LiveTexts();
    const eng::FrameRecord& noDisc = FrameWithDrive(handler, plat::drive::NO_DISC);
    EXPECT_EQ(discmessage::Current(), kept);
    EXPECT_EQ(Text::LiveTexts(), live);
    ExpectCentredFromY160(*kept, Strings::Get(STR_DISC_NO_DISC));
    EXPECT_FALSE(Drawn(noDisc).empty());

    const eng::FrameRecord& ready = FrameWithDrive(handler, plat::drive::READY);
    EXPECT_EQ(handler.GetState(), DiscHandler::DISC_OK);
    EXPECT_TRUE(ready.quads.empty());
}

}  // namespace
