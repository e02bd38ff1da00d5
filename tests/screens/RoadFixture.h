// The game's own mode sequence from power-on on the headless platform with the built disc: the
// frame loop one frame at a time, pad 0 pressed through the platform's pad script, and walks
// from screen to screen by START and A.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/ModeLoadingState.h"
#include "app/ZuziDaz.h"
#include "input/ControllerManager.h"
#include "platform/testing/console.h"
#include "platform/testing/disc.h"
#include "platform/testing/pads.h"
#include "screens/GameModeSequence.h"
#include "screens/ScreenMedia.h"
#include "tests/support/Headless.h"
#include "tests/support/Prerequisites.h"

class RoadTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        MOXOLAR_REQUIRE(std::string(MOXOLAR_TEST_DISC_DIR).size() > 0, "the built disc");
        plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
        media::ForgetRequests();
        plat::testing::PadScriptSet({ScriptedEvent(0, plat::EventKind::Connected, 0)});
        app_ = std::make_unique<ZuziDaz>();
        app_->SetControllerManager(pads_);
        app_->create();
        seq_ = new GameModeSequence();
        seq_->Start();
        ASSERT_TRUE(app_->BeginRun(seq_));
    }
    void TearDown() override {
        if (app_) {
            app_->m_bQuit = true;  // as a reset leaves it for the shut-down
            if (!plat::testing::SystemResetRequested()) app_->EndRun();
            app_->Destroy();
            app_.reset();
        }
        HeadlessTest::TearDown();
    }
    GameModeSequence::eScreen Current() const { return seq_->ScreenOf(seq_->GetCurrentState()); }
    void Frame() {
        app_->RunFrame();
        t_ += app_->GetLastTimeStep();
    }
    // Frames until screen s is current (at most seconds) and has loaded; false if it never came.
    bool RunTo(GameModeSequence::eScreen s, double seconds) {
        const double end = t_ + seconds;
        while (Current() != s) {
            if (t_ > end || app_->m_bQuit) return false;
            Frame();
        }
        Settle();
        return true;
    }
    // Frames until the current screen's load (its movie, read a little each frame, and its
    // music) has run: keys pressed meanwhile go unread.
    void Settle() {
        for (int i = 0; i < 400; ++i) {
            const auto* loading = dynamic_cast<const ModeLoadingState*>(seq_->GetCurrentState());
            if (!loading || !loading->IsLoading()) return;
            Frame();
        }
    }
    void Press(int button) {
        const uint64_t next = plat::testing::PadPumpCount();
        script_.push_back(ScriptedEvent(next, plat::EventKind::ButtonDown, 0, button));
        script_.push_back(ScriptedEvent(next + 3, plat::EventKind::ButtonUp, 0, button));
        plat::testing::PadScriptSet(script_);
        for (int i = 0; i < 5; ++i) Frame();
    }
    // Presses START until screen s comes (skipping movies; on the card screen A takes its first
    // choice, CONTINUE WITHOUT SAVING), at most n presses.
    // (each screen's load, music included, runs on the loader only while the frames wait)
    bool StartTo(GameModeSequence::eScreen s, int n) {
        for (int i = 0; i < n && Current() != s; ++i) {
            Press(Current() == GameModeSequence::MEMORY ? plat::button::A : plat::button::START);
            for (int k = 0; k < 400 && Current() != s; ++k) Frame();
        }
        Settle();
        return Current() == s;
    }
    // Chooses the highlighted menu entry until screen s comes (START GAME, CLASSIC, the first
    // level), at most n choices.
    bool SelectTo(GameModeSequence::eScreen s, int n) {
        for (int i = 0; i < n && Current() != s; ++i) {
            Press(plat::button::A);
            for (int k = 0; k < 400 && Current() != s; ++k) Frame();
        }
        Settle();
        return Current() == s;
    }
    bool ToPlay() {
        if (!RunTo(GameModeSequence::SPLASH, 30)) return false;
        if (!RunTo(GameModeSequence::MENU, 0) && !StartTo(GameModeSequence::MENU, 10)) return false;
        if (!SelectTo(GameModeSequence::START_GAME, 5)) return false;
        return StartTo(GameModeSequence::PLAY_LEVEL, 6);
    }

    ControllerManager pads_;
    std::unique_ptr<ZuziDaz> app_;
    GameModeSequence* seq_ = nullptr;  // owned by the application
    std::vector<plat::testing::ScriptedPadEvent> script_ = {ScriptedEvent(0, plat::EventKind::Connected, 0)};
    double t_ = 0;
};
