// The game's own mode sequence on the headless platform with the built disc: the application
// powered on (from the data-loading screen) or started with the disc's data loaded and no
// screen (for a test that begins at a match), frames run one at a time, and presses delivered
// through the platform's pad script, with walks from screen to screen by START and A.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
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

class SequenceTest : public HeadlessTest {
protected:
    using GMS = GameModeSequence;

    void SetUp() override {
        HeadlessTest::SetUp();
        MOXOLAR_REQUIRE(std::string(MOXOLAR_TEST_DISC_DIR).size() > 0, "the built disc");
        plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
        media::ForgetRequests();
    }
    void TearDown() override {
        PowerOff();
        HeadlessTest::TearDown();
    }
    // Starts the application and its sequence in the data-loading screen; before runs once the
    // application is made, before its first frame.
    void PowerOn(const std::function<void()>& before = {}) {
        MakeApplication();
        seq_ = new GameModeSequence();
        seq_->Start();
        if (before) before();
        ASSERT_TRUE(app_->BeginRun(seq_));
    }
    // Starts the application with the data the loading screen would load already loaded and
    // its sequence on no screen: the test enters the screen it begins on.
    void StartWithDataLoaded() {
        MakeApplication();
        app_->LoadNonVisualSystems();
        app_->LoadVisualSystems();
        seq_ = new GameModeSequence();
        ASSERT_TRUE(app_->BeginRun(seq_));
    }
    // Ends the run as a shut-down does (nothing when the application is not running).
    void PowerOff() {
        if (!app_) return;
        app_->m_bQuit = true;  // as a reset leaves it for the shut-down
        if (!plat::testing::SystemResetRequested()) app_->EndRun();
        app_->Destroy();
        app_.reset();
        pads_.reset();
        seq_ = nullptr;
    }
    GMS::eScreen Current() const { return seq_->ScreenOf(seq_->GetCurrentState()); }
    void Frame() {
        app_->RunFrame();
        t_ += app_->GetLastTimeStep();
    }
    // Frames until screen s is current (at most seconds) and has loaded; false if it never came.
    bool RunTo(GMS::eScreen s, double seconds) {
        const double end = t_ + seconds;
        while (Current() != s) {
            if (t_ > end || app_->m_bQuit) return false;
            Frame();
        }
        Settle();
        return true;
    }
    // Frames until pred() holds (at most seconds); false if it never did.
    bool RunUntil(const std::function<bool()>& pred, double seconds) {
        const double end = t_ + seconds;
        while (!pred()) {
            if (t_ > end || app_->m_bQuit) return false;
            Frame();
        }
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
    void Queue(plat::testing::ScriptedPadEvent e) {
        script_.push_back(e);
        plat::testing::PadScriptSet(script_);
    }
    // A quick press of one button of a pad: down on the next frame, up three frames later; runs
    // pressFrames_ frames.
    void Press(int button, int port = 0) {
        const uint64_t next = plat::testing::PadPumpCount();
        Queue(ScriptedEvent(next, plat::EventKind::ButtonDown, port, button));
        Queue(ScriptedEvent(next + 3, plat::EventKind::ButtonUp, port, button));
        for (int i = 0; i < pressFrames_; ++i) Frame();
    }
    // Presses START until screen s comes (skipping movies; on the card screen A takes its first
    // choice, CONTINUE WITHOUT SAVING), at most n presses.
    // (each screen's load, music included, runs on the loader only while the frames wait)
    bool StartTo(GMS::eScreen s, int n) {
        for (int i = 0; i < n && Current() != s; ++i) {
            Press(Current() == GMS::MEMORY ? plat::button::A : plat::button::START);
            for (int k = 0; k < 400 && Current() != s; ++k) Frame();
        }
        Settle();
        return Current() == s;
    }
    // Chooses the highlighted menu entry until screen s comes (START GAME, CLASSIC, the first
    // level), at most n choices.
    bool SelectTo(GMS::eScreen s, int n) {
        for (int i = 0; i < n && Current() != s; ++i) {
            Press(plat::button::A);
            for (int k = 0; k < 400 && Current() != s; ++k) Frame();
        }
        Settle();
        return Current() == s;
    }
    bool ToPlay() {
        if (!RunTo(GMS::SPLASH, 30)) return false;
        if (!RunTo(GMS::MENU, 0) && !StartTo(GMS::MENU, 10)) return false;
        if (!SelectTo(GMS::START_GAME, 5)) return false;
        return StartTo(GMS::PLAY_LEVEL, 6);
    }

    std::unique_ptr<ControllerManager> pads_;
    std::unique_ptr<ZuziDaz> app_;
    GameModeSequence* seq_ = nullptr;  // owned by the application
    std::vector<plat::testing::ScriptedPadEvent> script_;
    bool connectPad0_ = true;  // the start connects pad 0 (else a pad script file does)
    int pressFrames_ = 5;      // the frames a Press runs
    double t_ = 0;

private:
    // A fresh application (the one before shut down) with the pads' script begun anew.
    void MakeApplication() {
        PowerOff();
        script_.clear();
        if (connectPad0_)
            script_.push_back(ScriptedEvent(plat::testing::PadPumpCount(), plat::EventKind::Connected, 0));
        plat::testing::PadScriptSet(script_);
        pads_ = std::make_unique<ControllerManager>();
        app_ = std::make_unique<ZuziDaz>();
        app_->SetControllerManager(*pads_);
        app_->create();
    }
};
