#include "app/ModeLoadingState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DataFileReader.h"
#include "app/FadingState.h"
#include "app/FramePacing.h"
#include "app/StateSequence.h"
#include "app/WaitingState.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "tests/support/Headless.h"

namespace {

// A loading screen that records the order of what happens to it. Its load yields a set number
// of times (as disc reads do) before it returns, or opens a file that is not there.
class RecordingLoader : public ModeLoadingState {
public:
    explicit RecordingLoader(std::string& log) : log_(log) {}
    ~RecordingLoader() override { WaitForLoad(); }

    void Load() override {
        log_ += "Load ";
        for (int i = 0; i < yields_; ++i) plat::YieldPoint();
        if (openMissing_) DataFileReader reader("GameData/not-there.txt");
        loaded_ = true;
        log_ += "Loaded ";
    }
    void NonLoadingEnter() override { log_ += loaded_ ? "NonLoadingEnter " : "NonLoadingEnter-before-load "; }
    void NonLoadingUpdate(float) override { log_ += "NonLoadingUpdate "; }
    bool IsNonLoadingStateFinished() const override { return finishedWhenRunning_; }
    void Leave() override { log_ += "Leave "; }
    const char* NextBranch() const override { return nullptr; }

    int yields_ = 0;
    bool openMissing_ = false;
    bool finishedWhenRunning_ = false;
    bool loaded_ = false;

private:
    std::string& log_;
};

class LoadingStateTest : public HeadlessTest {};

TEST_F(LoadingStateTest, LoadReturningAtOnceIsSeenByTheSecondPoll) {
    std::string log;
    RecordingLoader s(log);
    s.finishedWhenRunning_ = true;
    EXPECT_EQ(s.GetStackSize(), 8192u);
    s.Enter();
    EXPECT_TRUE(s.IsLoading());
    EXPECT_FALSE(s.IsFinished());  // even though the running part would be finished
    EXPECT_EQ(log, "");            // the loader runs only while the main thread waits

    uint64_t clock = plat::NowNs();
    uint64_t sleeps = MainThreadSleeps();
    s.Update(0.02f);  // polls, finds it running, sleeps about 10 ms (the load runs meanwhile)
    EXPECT_EQ(plat::NowNs() - clock, ModeLoadingState::kPollSleepNs);
    EXPECT_EQ(MainThreadSleeps(), sleeps + 1);
    EXPECT_EQ(log, "Load Loaded ");
    EXPECT_FALSE(s.IsFinished());

    s.Update(0.02f);  // sees the result: NonLoadingEnter, but no NonLoadingUpdate yet
    EXPECT_EQ(log, "Load Loaded NonLoadingEnter ");
    EXPECT_FALSE(s.IsLoading());
    EXPECT_TRUE(s.IsFinished());

    s.Update(0.02f);
    EXPECT_EQ(log, "Load Loaded NonLoadingEnter NonLoadingUpdate ");
}

TEST_F(LoadingStateTest, RunningPartStartsOnlyAfterALongLoad) {
    std::string log;
    RecordingLoader s(log);
    s.yields_ = 5;
    s.Enter();
    int polls = 0;
    while (s.IsLoading() && polls < 100) {
        s.Update(0.01f);
        ++polls;
    }
    EXPECT_EQ(polls, 7);  // five yields, the return, and the poll that sees it
    EXPECT_EQ(log, "Load Loaded NonLoadingEnter ");
}

TEST_F(LoadingStateTest, EnteringAgainLoadsAgain) {
    std::string log;
    RecordingLoader s(log);
    StateSequence seq;
    seq.LinkState(s, &s);
    s.finishedWhenRunning_ = true;
    seq.SetState(&s);
    seq.Update(0.01f);  // polls; the load runs while the main thread sleeps
    seq.Update(0.01f);  // sees it: the running part begins, is finished, leaves and enters again
    EXPECT_EQ(log, "Load Loaded NonLoadingEnter Leave ");
    EXPECT_TRUE(s.IsLoading());
    seq.Update(0.01f);
    EXPECT_EQ(log, "Load Loaded NonLoadingEnter Leave Load Loaded ");

    // Entered while its load still runs: that load ends before the next one starts.
    log.clear();
    s.yields_ = 3;
    s.Enter();
    s.Enter();
    EXPECT_EQ(log, "Load Loaded ");
    EXPECT_TRUE(ModeLoadingState::WaitForRunningLoads());
    EXPECT_EQ(log, "Load Loaded Load Loaded ");
}

TEST_F(LoadingStateTest, MissingFileStopsTheLoaderAndTheScreenStaysLoading) {
    std::string log;
    RecordingLoader s(log);
    s.openMissing_ = true;
    s.finishedWhenRunning_ = true;
    testing::internal::CaptureStderr();
    s.Enter();
    for (int i = 0; i < 10; ++i) s.Update(0.02f);
    EXPECT_FALSE(ModeLoadingState::WaitForRunningLoads());  // returns at once: it can never end
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "Load ");
    EXPECT_TRUE(s.IsLoading());
    EXPECT_FALSE(s.IsFinished());
    EXPECT_NE(err.find("GameData/not-there.txt"), std::string::npos) << err;
}

TEST_F(LoadingStateTest, WaitForRunningLoadsFinishesEveryLoad) {
    std::string log1, log2;
    RecordingLoader a(log1), b(log2);
    a.yields_ = 3;
    b.yields_ = 8;
    a.Enter();
    b.Enter();
    EXPECT_TRUE(ModeLoadingState::WaitForRunningLoads());
    EXPECT_TRUE(a.loaded_);
    EXPECT_TRUE(b.loaded_);
    // The polls still hand over as usual.
    a.Update(0.0f);
    EXPECT_EQ(log1, "Load Loaded NonLoadingEnter ");
    EXPECT_TRUE(ModeLoadingState::WaitForRunningLoads());
}

// A loading screen that, like most, does not wait for its load in its own destructor.
class PlainLoader : public ModeLoadingState {
public:
    explicit PlainLoader(bool& loaded) : loaded_(loaded) {}
    void Load() override { loaded_ = true; }
    void NonLoadingEnter() override {}
    void NonLoadingUpdate(float) override {}
    bool IsNonLoadingStateFinished() const override { return false; }
    void Leave() override {}
    const char* NextBranch() const override { return nullptr; }

private:
    bool& loaded_;
};

TEST_F(LoadingStateTest, ScreenDestroyedBeforeItsLoadBeganNeverLoads) {
    bool loaded = false;
    {
        PlainLoader s(loaded);
        s.Enter();  // the loader runs only once the main thread waits, which it never does here
    }
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(ModeLoadingState::WaitForRunningLoads());
}

// Records the transparency a fade sets instead of touching a model.
class RecordingFade : public FadingState {
public:
    std::vector<float> alphas;

protected:
    void SetTransparency(float alpha) override { alphas.push_back(alpha); }
};

TEST(FadingState, TakesTheFractionBeforeAdvancing) {
    RecordingFade fade;
    alignas(16) static unsigned char notAModel[64];  // the override never touches it
    fade.Initialise(*reinterpret_cast<Model*>(notAModel), 1.0f);
    StateSequence seq;
    seq.SetState(&fade);
    for (int i = 0; i < 4; ++i) seq.Update(0.25f);
    EXPECT_TRUE(seq.IsFinished());
    std::vector<float> expected = {1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    EXPECT_EQ(fade.alphas, expected);
}

TEST(WaitingState, WaitsItsTimeAndZeroIsDoneAfterOneUpdate) {
    WaitingState wait, zero, after;
    wait.Initialise(0.5f);
    zero.Initialise(0.0f);
    after.Initialise(10.0f);
    StateSequence seq;
    seq.LinkState(wait, &zero);
    seq.LinkState(zero, &after);
    seq.SetState(&wait);
    seq.Update(0.3f);
    EXPECT_EQ(seq.GetCurrentState(), &wait);
    seq.Update(0.3f);
    EXPECT_EQ(seq.GetCurrentState(), &zero);
    seq.Update(0.0f);
    EXPECT_EQ(seq.GetCurrentState(), &after);
    EXPECT_EQ(after.GetTimer().GetElapsed(), 0.0f);
}

}  // namespace
