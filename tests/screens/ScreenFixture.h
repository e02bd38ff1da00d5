// Screens on the headless platform: the application's frame loop running one screen (or the
// whole mode sequence), pad 0 connected, presses delivered through the platform's pad script as
// a real pad's are, and time read from the loop's own steps.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Services.h"
#include "app/State.h"
#include "movie/MoviePlayer.h"
#include "movie/ThpPlayer.h"
#include "screens/ScreenMedia.h"
#include "tests/support/Headless.h"
#include "tests/support/HeadlessApp.h"

// What the application's movie player holds now: the movie open (empty for none: none
// loaded, or one missing from the disc) and the settings the screens gave it.
struct PlayerMovie {
    std::string name;
    bool loaded = false;
    bool looping = false;
    int playbackMode = 0;
    int loopFrame = -1;  // the stream's (-1 with no movie open)
    int frameRate = 0;
};
inline PlayerMovie MovieNow() {
    PlayerMovie m;
    const MoviePlayer* player = GetMoviePlayer();
    if (!player) {
        m.name = "(no movie player)";
        return m;
    }
    m.name = player->GetMovieName();
    m.loaded = player->IsLoaded();
    m.looping = player->IsLooping();
    m.playbackMode = player->GetPlaybackMode();
    m.loopFrame = THPSimpleLoopFrame();
    m.frameRate = static_cast<int>(player->GetFrameRate());
    return m;
}
inline std::string OpenMovie() { return MovieNow().name; }

class ScreenTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        media::ForgetRequests();
    }
    void TearDown() override {
        app_.Stop();
        HeadlessTest::TearDown();
    }
    // Starts the application on screen, with pad 0 connected from power-on; before names what
    // to set once the application is up and before its first frame.
    void Start(State& screen, const std::function<void()>& before = {}) {
        script_.clear();
        Queue({ScriptedEvent(plat::testing::PadPumpCount(), plat::EventKind::Connected, 0)});
        app_.Start(screen);
        if (before) before();
        Frames(1);
    }
    // Presses one button of a pad on the next frame and lets go of it three frames later, as a
    // quick press of a player's lasts; runs the frame of the press.
    void Press(int button, int port = 0) {
        const uint64_t next = plat::testing::PadPumpCount();
        Queue({ScriptedEvent(next, plat::EventKind::ButtonDown, port, button),
               ScriptedEvent(next + 3, plat::EventKind::ButtonUp, port, button)});
        Frames(1);
    }
    void Hold(int button, bool down, int port = 0) {
        Queue({ScriptedEvent(plat::testing::PadPumpCount(),
                             down ? plat::EventKind::ButtonDown : plat::EventKind::ButtonUp, port, button)});
    }
    void Queue(std::vector<plat::testing::ScriptedPadEvent> events) {
        for (auto& e : events) script_.push_back(e);
        plat::testing::PadScriptSet(script_);
    }
    // Runs n frames; the seconds they stepped.
    double Frames(int n) {
        double t = 0;
        for (int i = 0; i < n && !app_->m_bQuit; ++i) {
            app_->RunFrame();
            t += app_->GetLastTimeStep();
        }
        return t;
    }
    // Runs frames until pred() holds (at most seconds of game time); the seconds it took, or -1.
    double RunUntil(const std::function<bool()>& pred, double seconds) {
        double t = 0;
        while (!pred()) {
            if (t > seconds || app_->m_bQuit) return -1;
            app_->RunFrame();
            t += app_->GetLastTimeStep();
        }
        return t;
    }

    HeadlessApp app_;
    std::vector<plat::testing::ScriptedPadEvent> script_;
};
