// The memory-card screen drawn by the GL renderer (SDL's offscreen driver) over the built disc,
// with the in-memory card in each condition, at start-up, for a save and for a load: each
// screen the detection leads to is saved as card_<condition>_<purpose>.png in the test's working
// folder for a person to look at, with its branch checked; the machine checks that the message
// is written above and, on a message screen, the choices on the drum below it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Services.h"
#include "app/ZuziDaz.h"
#include "memcard/MemoryCardScreens.h"
#include "memcard/SaveManager.h"
#include "platform/disc.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/testing/card.h"
#include "platform/testing/pads.h"
#include "screens/ModeMemory.h"
#include "screens/ScreenMedia.h"
#include "tests/memcard/CardFixtures.h"
#include "tests/support/Headless.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/PicturePath.h"
#include "ui/Font.h"

using namespace cardtest;

namespace {

// Where the application waits between two visits to the card screen.
struct Idle : State {
    void Enter() override {}
    void Update(float) override {}
    void Leave() override {}
    bool IsFinished() const override { return false; }
    const char* NextBranch() const override { return nullptr; }
};

struct Picture {
    std::vector<uint8_t> rgba;
    // Pixels of the rows y0-y1 bright in green and blue: the cyan card texts.
    int Cyan(int y0, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * 640 + x) * 4];
                if (p[1] > 150 && p[2] > 150 && p[0] < 120) ++n;
            }
        return n;
    }
};

class CardScreenPictureTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        moxtest::StartOffscreenGl("Moxolar", {"icons/banner.tpl", "movies/Stars.thp"});
        if (moxtest::Stopped()) return;
        plat::DisplayClose();  // the application opens its own
        plat::testing::UseHeadlessCard(true);
        media::ForgetRequests();
        app_.Start(idle_);
        FontManager::Open();
        StartUpSaveManager();
        plat::testing::PadScriptSet({ScriptedEvent(plat::testing::PadPumpCount(), plat::EventKind::Connected, 0)});
        app_->RunFrame();
    }
    void TearDown() override {
        app_.Stop();
        memory_.reset();
        plat::testing::UseHeadlessCard(false);
        HeadlessTest::TearDown();
    }
    // Runs frames until pred holds, at most seconds of real time.
    bool RunUntil(const std::function<bool()>& pred, double seconds) {
        double t = 0;
        while (!pred()) {
            if (t > seconds) return false;
            app_->RunFrame();
            t += app_->GetLastTimeStep();
        }
        return true;
    }
    std::string CurrentName() const {
        InitialMemoryCardSequence* inner = memory_->GetInnerSequence();
        if (!inner) return "none";
        const State* s = inner->GetCurrentState();
        const std::pair<const State*, const char*> names[] = {{inner->detect, "detect"},
                                                              {inner->noCard, "no card"},
                                                              {inner->wrongDevice, "wrong device"},
                                                              {inner->incompatible, "incompatible"},
                                                              {inner->wrongFormat, "wrong format"},
                                                              {inner->brokenDevice, "broken device"},
                                                              {inner->corruptDevice, "corrupt device"},
                                                              {inner->deviceFull, "device full"},
                                                              {inner->requestCreateSave, "request create save"},
                                                              {inner->save, "save"},
                                                              {inner->format, "format"},
                                                              {inner->autoLoad, "auto load"},
                                                              {inner->saveCorrupt, "save corrupt"},
                                                              {inner->eraseFile, "erase file"},
                                                              {inner->formatAreYouSure, "format are-you-sure"}};
        for (const auto& [state, name] : names)
            if (state == s) return name;
        return "end";
    }

    Idle idle_;
    std::unique_ptr<ModeMemory> memory_;  // a new one for each start-up: nothing sets the purpose back
    HeadlessApp app_;
};

TEST_F(CardScreenPictureTest, EveryConditionAtStartUpSaveAndLoad) {
    static const char* const kPurposes[] = {"startup", "save", "load"};
    for (const CardCondition& c : kCardConditions) {
        for (int purpose = 0; purpose < 3; ++purpose) {
            const std::string name = std::string("card_") + c.name + "_" + kPurposes[purpose];
            SCOPED_TRACE(name);
            plat::testing::SetCard(c.card.setup);
            if (c.card.save) plat::testing::PutCardFile("Moxolar", c.card.save == 1 ? GoodSave() : DamagedSave());
            if (c.status == MEDIA_DAMAGED) SetDamaged();
            MemoryCard& slot = MemoryCardInSlotA();
            slot.mounted = slot.ioError = slot.broken = slot.wrongEncoding = false;
            if (purpose == ModeMemory::START_UP) memory_ = std::make_unique<ModeMemory>();
            if (purpose == ModeMemory::SAVE) memory_->SetSaveMode();
            if (purpose == ModeMemory::LOAD) memory_->SetLoadMode();
            app_->m_pModeSequence->SetState(memory_.get());
            ASSERT_TRUE(RunUntil(
                [&] { return !memory_->IsLoading() && CurrentName() != "detect" && CurrentName() != "none"; }, 10));
            EXPECT_EQ(CurrentName(), c.screen[purpose]);
            // The drum comes to rest and the movie shows a slide or two.
            double t = 0;
            while (t < 0.7) {
                app_->RunFrame();
                t += app_->GetLastTimeStep();
            }
            EXPECT_EQ(CurrentName(), c.screen[purpose]) << "still on its screen";
            Picture p;
            ASSERT_TRUE(plat::ReadFrame(p.rgba));
            ASSERT_EQ(p.rgba.size(), 640u * 480u * 4u);
            EXPECT_TRUE(plat::WritePng(moxtest::PicturePath(name + ".png"), p.rgba.data(), 640, 480));
            // The message stands from y = 80 down, the drum's middle row at y = 320.
            EXPECT_GT(p.Cyan(50, 200), 800) << "the message";
            const bool choices = dynamic_cast<const MessageMode*>(memory_->GetInnerSequence()->GetCurrentState());
            if (choices)
                EXPECT_GT(p.Cyan(295, 345), 400) << "the current choice";
            else
                EXPECT_LT(p.Cyan(250, 420), 50) << "no choices while the card is busy";
            app_->m_pModeSequence->SetState(&idle_);
        }
    }
}

}  // namespace
