#include "app/ZuziDaz.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/DiscHandler.h"
#include "app/ModeLoadingState.h"
#include "app/Services.h"
#include "app/StateSequence.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/GameLevelManager.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/pads.h"
#include "platform/testing/clock.h"
#include "platform/testing/console.h"
#include "platform/testing/disc.h"
#include "platform/testing/pads.h"
#include "platform/threads.h"
#include "tests/support/Headless.h"
#include "tests/support/HeadlessApp.h"
#include "ui/Strings.h"

namespace {

// A screen that records each time step it is given and never finishes.
class StepRecorder : public State {
public:
    void Enter() override {}
    void Update(float dt) override { steps.push_back(dt); }
    void Leave() override { left = true; }
    bool IsFinished() const override { return false; }
    const char* NextBranch() const override { return nullptr; }
    std::vector<float> steps;
    bool left = false;
};

class ZuziDazTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Start();
    }
    void TearDown() override {
        Stop();
        HeadlessTest::TearDown();
    }
    // A fresh application with its own pads, created and begun on a sequence running screen
    // (the step recorder when none is given).
    void Start(State* screen = nullptr) { app_.Start(screen ? *screen : recorder_); }
    void Stop() { app_.Stop(); }
    // A fresh platform (as a restarted program sees it) without an application.
    void Reinit(plat::Options options = {}) {
        Stop();
        ASSERT_TRUE(StartHeadless(options));
    }
    // A fresh platform whose window closes after that many frames, and an application created on it.
    void CreateQuittingAfter(int64_t frames, ControllerManager& pads, ZuziDaz& app) {
        plat::Options options;
        options.quitAfterFrames = frames;
        Reinit(options);
        app.SetControllerManager(pads);
        app.create();
    }
    // Runs frames until quit (or at most n); the number run.
    int RunFrames(int n) { return app_.RunFrames(n); }
    void Script(std::vector<plat::testing::ScriptedPadEvent> events) { plat::testing::PadScriptSet(std::move(events)); }
    // The pump call the next frame makes (events of that frame are delivered then).
    uint64_t NextPump() const { return plat::testing::PadPumpCount(); }
    // A screen kept until the application has stopped, which a test that ends early (a failed
    // assertion) leaves to the tear-down: a screen local to the test would be gone by then.
    template <class T> T& Keep(std::unique_ptr<T> screen) {
        T& kept = *screen;
        screens_.push_back(std::move(screen));
        return kept;
    }

    StepRecorder recorder_;
    std::vector<std::unique_ptr<State>> screens_;
    HeadlessApp app_;  // after the screens: stopped and gone before them
};

TEST(ZuziDazTimeStep, TableOfSteps) {
    struct Case {
        uint32_t now, last;
        float dt;
    } cases[] = {
        {0, 0, 0.0f},
        {20000000, 0, 0.02f},
        {100000000, 0, 0.1f},
        {100000001, 0, 0.1f},                   // just above 0.1: clamped
        {5000000000ull & 0xFFFFFFFF, 0, 0.1f},  // a 5 s stall wraps to 0.705 s: clamped
        {0, 20000000, 0.1f},                    // backwards: clamped
        {0x00000010, 0xFFFFFFF0, 32e-9f},       // the low 32 bits wrapped between frames
        {0x80000000, 0, 0.1f},                  // half the range is negative
        {0x7FFFFFFF, 0, 0.1f},
        {16683333, 0, 0.016683333f},  // one 59.94 Hz frame
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ZuziDaz::TimeStep(c.now, c.last), c.dt) << c.now << " " << c.last;
    }
}

TEST(ZuziDazLanguage, ConsoleLanguageTable) {
    struct Case {
        int console, language;
    } cases[] = {
        {0, LANGUAGE_ENGLISH},
        {1, LANGUAGE_GERMAN},
        {2, LANGUAGE_FRENCH},
        {3, LANGUAGE_SPANISH},
        {4, LANGUAGE_ITALIAN},
        {5, LANGUAGE_ENGLISH},
        {6, -1},
        {255, -1},
        {0x102, LANGUAGE_FRENCH},  // only the low byte counts
    };
    for (const Case& c : cases) EXPECT_EQ(ZuziDaz::LanguageFromConsole(c.console), c.language) << c.console;
}

TEST_F(ZuziDazTest, CreateTakesTheConsoleLanguage) {
    struct Case {
        int console, language;
    } cases[] = {
        {1, LANGUAGE_GERMAN},  {2, LANGUAGE_FRENCH},  {3, LANGUAGE_SPANISH},
        {4, LANGUAGE_ITALIAN}, {5, LANGUAGE_ENGLISH}, {0, LANGUAGE_ENGLISH},
    };
    for (const Case& c : cases) {
        Reinit();
        plat::testing::SetConsoleLanguage(c.console);
        Start();
        EXPECT_EQ(Strings::GetLanguage(), c.language) << c.console;
    }
}

TEST_F(ZuziDazTest, ResetCodeAtStartSetsTheRefreshRate) {
    struct Case {
        int code, rate;
        bool ask;
    } cases[] = {{0, 50, true}, {50, 50, false}, {60, 60, false}, {55, 50, true}, {61, 50, true}};
    for (const Case& c : cases) {
        Reinit();
        plat::testing::SetResetCodeAtStart(c.code);
        Start();
        EXPECT_EQ(app_->m_RefreshRate, c.rate) << c.code;
        EXPECT_EQ(app_->m_bAskRefreshRate, c.ask) << c.code;
        EXPECT_EQ(plat::VideoModeHz(), c.rate) << c.code;
    }
}

TEST_F(ZuziDazTest, FirstStepIsZeroThenRetracePacedThenAStallGivesATenth) {
    RunFrames(3);
    plat::testing::FakeClockAdvance(5000000000ull);  // a 5 s stall inside one frame
    RunFrames(2);
    ASSERT_EQ(recorder_.steps.size(), 5u);
    EXPECT_EQ(recorder_.steps[0], 0.0f);
    // The screen draws nothing, so each frame is paced by one presented frame at 50 Hz.
    EXPECT_FLOAT_EQ(recorder_.steps[1], 0.02f);
    EXPECT_FLOAT_EQ(recorder_.steps[2], 0.02f);
    EXPECT_FLOAT_EQ(recorder_.steps[3], 0.1f);
    EXPECT_FLOAT_EQ(recorder_.steps[4], 0.02f);
}

TEST_F(ZuziDazTest, StepAcrossTheWrapOfTheLow32Bits) {
    RunFrames(1);
    // Move the frame timer to 5 ms before its low 32 bits wrap; the next frames cross it.
    uint64_t toWrap = (uint64_t(1) << 32) - (app_->GetFrameTime() & 0xFFFFFFFFull);
    plat::testing::FakeClockAdvance(toWrap - 5000000);
    RunFrames(1);
    EXPECT_LT(app_->GetFrameTime() & 0xFFFFFFFFull, 20000000u);  // the low 32 bits have just wrapped
    RunFrames(2);
    ASSERT_EQ(recorder_.steps.size(), 4u);
    EXPECT_FLOAT_EQ(recorder_.steps[1], 0.1f);  // the long jump itself
    EXPECT_FLOAT_EQ(recorder_.steps[2], 0.02f);
    EXPECT_FLOAT_EQ(recorder_.steps[3], 0.02f);
}

TEST_F(ZuziDazTest, NoCurrentStateStillRunsPacedFrames) {
    app_->m_pModeSequence->SetState(nullptr);
    uint64_t presented = plat::PresentedFrames();
    uint64_t clock = plat::NowNs();
    RunFrames(10);
    EXPECT_EQ(plat::PresentedFrames(), presented + 10);
    EXPECT_EQ(plat::NowNs() - clock, 10 * 20000000ull);
    EXPECT_FALSE(app_->m_bQuit);
}

TEST_F(ZuziDazTest, ResetButtonActsOnRelease) {
    plat::testing::SetResetButtonDown(true);
    RunFrames(20);
    EXPECT_FALSE(app_->m_bQuit);  // held: nothing
    plat::testing::SetResetButtonDown(false);
    EXPECT_EQ(RunFrames(1), 1);
    EXPECT_TRUE(app_->m_bQuit);  // the first frame after the release
}

TEST_F(ZuziDazTest, ResetButtonWaitsWhileResetsAreForbidden) {
    app_->m_bResetsAllowed = false;
    plat::testing::SetResetButtonDown(true);
    RunFrames(2);
    plat::testing::SetResetButtonDown(false);
    RunFrames(10);
    EXPECT_FALSE(app_->m_bQuit);
    EXPECT_TRUE(app_->IsResetRequested());
    app_->m_bResetsAllowed = true;
    EXPECT_EQ(RunFrames(5), 1);
    EXPECT_TRUE(app_->m_bQuit);
}

// B, X and START held on pad 0 for the reset combination's time.
std::vector<plat::testing::ScriptedPadEvent> ResetCombination(uint64_t from, uint64_t releaseAt) {
    return {
        ScriptedEvent(from - 1, plat::EventKind::Connected),
        ScriptedEvent(from, plat::EventKind::ButtonDown, 0, plat::button::B),
        ScriptedEvent(from, plat::EventKind::ButtonDown, 0, plat::button::X),
        ScriptedEvent(from, plat::EventKind::ButtonDown, 0, plat::button::START),
        ScriptedEvent(releaseAt, plat::EventKind::ButtonUp, 0, plat::button::B),
        ScriptedEvent(releaseAt, plat::EventKind::ButtonUp, 0, plat::button::X),
        ScriptedEvent(releaseAt, plat::EventKind::ButtonUp, 0, plat::button::START),
    };
}

TEST_F(ZuziDazTest, PadResetCombinationResets) {
    uint64_t base = NextPump();
    Script(ResetCombination(base + 2, base + 1000));
    int frames = RunFrames(100);
    EXPECT_TRUE(app_->m_bQuit);
    // 0.5 s of 0.02 s frames after the press, give or take the frame that starts the timing.
    EXPECT_GE(frames, 2 + 25);
    EXPECT_LE(frames, 2 + 27);
}

TEST_F(ZuziDazTest, PadResetMadeWhileForbiddenTakesEffectWhenAllowed) {
    app_->m_bResetsAllowed = false;
    uint64_t base = NextPump();
    Script(ResetCombination(base + 2, base + 40));
    RunFrames(80);  // held 0.76 s, then released long before resets are allowed again
    EXPECT_FALSE(app_->m_bQuit);
    EXPECT_TRUE(app_->IsResetRequested());
    app_->m_bResetsAllowed = true;
    EXPECT_EQ(RunFrames(5), 1);
    EXPECT_TRUE(app_->m_bQuit);
}

TEST_F(ZuziDazTest, PadResetOnlyFromAPadInUse) {
    uint64_t base = NextPump();
    std::vector<plat::testing::ScriptedPadEvent> script = {ScriptedEvent(base, plat::EventKind::Connected, 1)};
    for (int b : {plat::button::B, plat::button::X, plat::button::START})
        script.push_back(ScriptedEvent(base + 2, plat::EventKind::ButtonDown, 1, b));
    Script(script);
    RunFrames(60);
    EXPECT_FALSE(app_->m_bQuit);  // pad 1 is not in use: only pad 0 is marked by the loop
    EXPECT_TRUE(app_.Pads().GetGamePad(0)->IsInUse());
    EXPECT_FALSE(app_.Pads().GetGamePad(1)->IsInUse());
}

TEST_F(ZuziDazTest, DiscErrorFreezesPadsAndScreensButNotTheResetButton) {
    RunFrames(2);
    ASSERT_EQ(recorder_.steps.size(), 2u);
    ASSERT_NE(GetDiscHandler(), nullptr);

    // The pad's reset combination starts while the cover is open: it is not timed.
    plat::testing::SetDiscDriveStatus(plat::drive::COVER_OPEN);
    uint64_t base = NextPump();
    Script(ResetCombination(base + 1, base + 1000));
    uint64_t presented = plat::PresentedFrames();
    RunFrames(50);
    EXPECT_EQ(recorder_.steps.size(), 2u);               // the screen stood still
    EXPECT_EQ(plat::PresentedFrames(), presented + 50);  // the message was drawn each frame
    EXPECT_EQ(GetDiscHandler()->GetState(), DiscHandler::DISC_COVER_OPEN);
    EXPECT_FALSE(app_->m_bQuit);
    EXPECT_FALSE(app_.Pads().GetGamePad(0)->IsFunctionActive(Controller::CF_RESET));

    // Closing the cover resumes the same screen with a normal step.
    plat::testing::SetDiscDriveStatus(plat::drive::READY);
    RunFrames(1);
    ASSERT_EQ(recorder_.steps.size(), 3u);
    EXPECT_LE(recorder_.steps[2], 0.1f);
    EXPECT_FALSE(GetDiscHandler()->HasMessage());

    // The reset button works during a disc error.
    plat::testing::SetDiscDriveStatus(plat::drive::NO_DISC);
    Script({});
    plat::testing::SetResetButtonDown(true);
    RunFrames(1);
    plat::testing::SetResetButtonDown(false);
    EXPECT_EQ(RunFrames(3), 1);
    EXPECT_TRUE(app_->m_bQuit);
    EXPECT_EQ(recorder_.steps.size(), 3u);
}

TEST_F(ZuziDazTest, RefreshSelectRequestIsLatchedFromAnyPadHoldingB) {
    uint64_t base = NextPump();
    Script({ScriptedEvent(base, plat::EventKind::Connected, 2),
            ScriptedEvent(base + 1, plat::EventKind::ButtonDown, 2, plat::button::B),
            ScriptedEvent(base + 3, plat::EventKind::ButtonUp, 2, plat::button::B)});
    RunFrames(1);
    EXPECT_FALSE(app_->m_bRefreshSelectRequested);
    RunFrames(1);
    EXPECT_TRUE(app_->m_bRefreshSelectRequested);
    RunFrames(5);
    EXPECT_TRUE(app_->m_bRefreshSelectRequested);  // never cleared
}

TEST_F(ZuziDazTest, ButtonEventsReachTheRegisteredPad) {
    uint64_t base = NextPump();
    Script({ScriptedEvent(base, plat::EventKind::Connected, 0),
            ScriptedEvent(base + 1, plat::EventKind::ButtonDown, 0, plat::button::A)});
    RunFrames(2);
    EXPECT_TRUE(app_.Pads().GetGamePad(0)->IsButtonPressed(GamePad::BUTTON_A));
    // An event from a controller without a pad is ignored.
    ControllerButtonDown(nullptr, PadDevice(), plat::button::A);
    ControllerJoystickMotion(nullptr, PadDevice(), 0, 1.0f, 0.0f);
    ControllerConnection(nullptr, PadDevice());
    ControllerDisconnection(nullptr, PadDevice());
}

TEST_F(ZuziDazTest, ResetWaitsForARunningLoadBeforeTheShutDown) {
    struct SlowLoad : ModeLoadingState {
        std::string log;
        void Load() override {
            for (int i = 0; i < 200; ++i) plat::YieldPoint();
            log += "loaded ";
        }
        void NonLoadingEnter() override {}
        void NonLoadingUpdate(float) override {}
        bool IsNonLoadingStateFinished() const override { return false; }
        void Leave() override { log += "leave "; }
        const char* NextBranch() const override { return nullptr; }
    };
    SlowLoad& screen = Keep(std::make_unique<SlowLoad>());
    const std::string& log = screen.log;
    Reinit();
    Start(&screen);
    plat::testing::SetResetButtonDown(true);
    RunFrames(3);
    plat::testing::SetResetButtonDown(false);
    RunFrames(1);
    ASSERT_TRUE(app_->m_bQuit);
    EXPECT_EQ(log, "");  // still loading when the reset takes effect
    app_->EndRun();
    EXPECT_EQ(log, "loaded leave ");
    EXPECT_TRUE(plat::testing::SystemResetRequested());
    EXPECT_EQ(GetDiscHandler(), nullptr);
}

// The data-loading screen's part of the start-up: the services its loader thread brings up.
class DataLoadProbe : public ModeLoadingState {
public:
    DataLoadProbe() { SetStackSize(16384); }
    void Load() override {
        ZuziDaz::_pSingleton->LoadNonVisualSystems();
        ZuziDaz::_pSingleton->LoadVisualSystems();
        done = true;
    }
    void NonLoadingEnter() override { entered = true; }
    void NonLoadingUpdate(float) override {}
    bool IsNonLoadingStateFinished() const override { return false; }
    void Leave() override {}
    const char* NextBranch() const override { return nullptr; }
    bool done = false;
    bool entered = false;
};

TEST_F(ZuziDazTest, DataLoadStartsTheLevelCatalogueOnTheLoaderThread) {
    Reinit();
    plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
    DataLoadProbe& screen = Keep(std::make_unique<DataLoadProbe>());
    Start(&screen);
    EXPECT_NE(GetDiscHandler(), nullptr);       // from the first frame
    EXPECT_EQ(GetGameLevelManager(), nullptr);  // only once the load has run
    for (int frames = 0; !screen.entered && frames < 100000; ++frames) app_->RunFrame();
    ASSERT_TRUE(screen.entered);
    EXPECT_TRUE(screen.done);
    ASSERT_NE(GetGameLevelManager(), nullptr);
    for (int load = 0; load < GameLevelManager::NUM_STACK_LOADS; ++load)
        EXPECT_EQ(GetGameLevelManager()->GetNumberOfLevelsInFile(static_cast<GameLevelManager::eStackLoad>(load)),
                  GameLevelManager::k_LevelsPerFile);
    Stop();
    EXPECT_EQ(GetGameLevelManager(), nullptr);  // the shut-down after the reset
}

TEST_F(ZuziDazTest, MissingLevelFilesLeaveTheLoadingScreenLoadingAndTheResetStillWorks) {
    Reinit();  // an empty disc
    DataLoadProbe& screen = Keep(std::make_unique<DataLoadProbe>());
    testing::internal::CaptureStderr();
    Start(&screen);
    RunFrames(300);  // past the 109 missing sound files first
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(screen.done);
    EXPECT_FALSE(screen.entered);
    EXPECT_TRUE(screen.IsLoading());
    EXPECT_NE(err.find("GameData/Silver.txt"), std::string::npos) << err;
    plat::testing::SetResetButtonDown(true);
    RunFrames(1);
    plat::testing::SetResetButtonDown(false);
    EXPECT_EQ(RunFrames(5), 1);
    ASSERT_TRUE(app_->m_bQuit);
    app_->EndRun();  // does not wait for a loader that can never return
    EXPECT_EQ(GetGameLevelManager(), nullptr);
}

TEST_F(ZuziDazTest, RunReturnsAtOnceWhenTheWindowIsNotOpen) {
    Reinit();
    // Never created: no window.
    {
        ZuziDaz app;
        app.run();
        EXPECT_EQ(app.m_pModeSequence, nullptr);
        EXPECT_EQ(GetDiscHandler(), nullptr);
    }
    // Created, then the window closed.
    ControllerManager pads;
    ZuziDaz app;
    app.SetControllerManager(pads);
    app.create();
    plat::DisplayClose();
    uint64_t presented = plat::PresentedFrames();
    app.run();
    EXPECT_EQ(plat::PresentedFrames(), presented);
    EXPECT_EQ(GetDiscHandler(), nullptr);
    EXPECT_FALSE(plat::testing::SystemResetRequested());
    EXPECT_FALSE(app.BeginRun(new StateSequence()));  // the sequence is not leaked
    app.Destroy();
    Strings::Close();
}

// run()'s loop after BeginRun, with a cap on the frames so that a fault fails instead of
// hanging; the frames run.
int RunUntilQuit(ZuziDaz& app, int cap = 100) {
    int frames = 0;
    while (!app.m_bQuit && frames < cap) {
        app.RunFrame();
        ++frames;
    }
    return frames;
}

// Start-up presents two cleared frames before the loop runs: a close made on either of them
// must still end the loop, not be released by the loop's first event pump unseen.
TEST_F(ZuziDazTest, QuitAfterFramesEndsTheLoopWhateverFrameItFallsOn) {
    for (int64_t quitAfter : {1, 2, 3, 4}) {
        SCOPED_TRACE("--quit-after-frames " + std::to_string(quitAfter));
        ControllerManager pads;
        ZuziDaz app;
        CreateQuittingAfter(quitAfter, pads, app);
        // The frame loop alone: no screens, whose loading would decide which frames present.
        ASSERT_TRUE(app.BeginRun(new StateSequence()));
        const int frames = RunUntilQuit(app);
        EXPECT_TRUE(app.m_bQuit);
        EXPECT_LE(frames, 3);
        app.EndRun();
        app.Destroy();
    }
}

TEST_F(ZuziDazTest, RunEndsOnWindowCloseAfterTheShutDownOrder) {
    ControllerManager pads;
    ZuziDaz app;
    CreateQuittingAfter(8, pads, app);  // closing the window is a reset press and release
    // run() itself, with a cap on the frames so that a fault fails instead of hanging; no
    // screens, whose loading would decide which frames present.
    ASSERT_TRUE(app.BeginRun(new StateSequence()));
    RunUntilQuit(app);
    ASSERT_TRUE(app.m_bQuit);
    app.EndRun();
    EXPECT_TRUE(plat::testing::SystemResetRequested());
    // The press of the close lasts a frame; the frame of its release ends the loop.
    EXPECT_GE(plat::PresentedFrames(), 9u);
    EXPECT_LE(plat::PresentedFrames(), 10u);
    EXPECT_EQ(GetDiscHandler(), nullptr);
    EXPECT_EQ(Strings::Get(STR_OK), nullptr);  // the string table is closed
    app.Destroy();
    EXPECT_FALSE(plat::DisplayIsOpen());
}

}  // namespace
