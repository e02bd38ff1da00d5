// Threads under the CPU-token rule, on the headless scheduler and on real threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "platform/clock.h"
#include "platform/disc.h"
#include "platform/display.h"
#include "platform/testing/disc.h"
#include "platform/threads.h"

namespace {

// Every TEST_P body here runs twice, with GetParam() false on the headless scheduler and true on
// real threads, so its expectations have to hold on both. SetUp brings the platform up before the
// body and TearDown shuts it down after it, even when the body left early through an ASSERT.
class ThreadsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        plat::testing::MemoryDiscClear();
        plat::testing::MemoryDiscPut("f.txt", "line one\nline two\n");
        std::string err;
        plat::Options o = Real() ? plattest::OffscreenOptions() : plattest::HeadlessOptions();
        // Only the real-thread run is pointed at a directory. It gets the same two lines as the
        // memory disc, so TokenLoader reads the same text in both runs.
        if (Real()) {
            tmp_.Write("f.txt", "line one\nline two\n");
            o.discDir = tmp_.path();
        }
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a platform
        // that did not start.
        ASSERT_TRUE(plat::Init(o, err)) << err;
    }
    void TearDown() override { plat::Shutdown(); }
    bool Real() const { return GetParam(); }
    // A member, so it is destroyed with the fixture, after TearDown has shut the platform down.
    moxtest::TempDir tmp_;
};

// The rule that lets the game share data without locks: a loader thread never runs while the
// main thread runs game code, and it still gets through its work while the main thread waits.
struct TokenCheck {
    std::atomic<bool> mainInGameCode{false};
    // Counted by the loader and read by the test at the end. Atomic, so that the count is still
    // well defined when the rule under test is broken and both threads do run at once.
    std::atomic<int> violations{0};
    std::atomic<int> steps{0};
    int target = 200;
};

int TokenLoader(void* p) {
    auto* t = static_cast<TokenCheck*>(p);
    plat::DiscFile f;
    char buf[64];
    // One step is a spin with no yield point and then disc work. The flag is read on both sides of
    // the spin, so a main thread that started running in the middle of it is noticed too.
    while (t->steps < t->target) {
        if (t->mainInGameCode) ++t->violations;
        // Work without a yield point, then a disc operation (one).
        volatile unsigned spin = 0;
        for (int i = 0; i < 2000; ++i) spin = spin + static_cast<unsigned>(i);
        if (t->mainInGameCode) ++t->violations;
        if (!f.IsOpen()) f.Open("f.txt");
        // When no line is left the file is closed and the next step opens it again, so a two-line
        // file is enough for 200 steps.
        if (!f.Gets(buf, sizeof buf)) f.Close();
        ++t->steps;
    }
    // Differs from the 0 that the test's result starts with, so the check shows that Poll really
    // passed the value on.
    return 7;
}

TEST_P(ThreadsTest, ALoaderNeverRunsWhileTheMainThreadRunsGameCode) {
    TokenCheck check;
    auto thread = plat::Thread::Start(TokenLoader, &check, 8 * 1024, "loader");
    ASSERT_TRUE(thread);
    int result = 0;
    int frames = 0;
    // The frame limit turns a starved loader into a failure instead of a hang: 20000 sleeps of 0.1
    // ms are at least 2 s on the platform's clock.
    while (!thread->Poll(&result) && frames < 20000) {
        check.mainInGameCode = true;
        volatile unsigned spin = 0;
        for (int i = 0; i < 20000; ++i) spin = spin + static_cast<unsigned>(i);
        // Cleared before the sleep, because the sleep is where the loader may run; clearing it
        // afterwards would count permitted steps as violations.
        check.mainInGameCode = false;
        plat::SleepNs(100000);
        ++frames;
    }
    // The loop also ends at the frame limit, so Poll is asked again to tell a finished loader from
    // one that ran out of frames.
    ASSERT_TRUE(thread->Poll(&result)) << "the loader made no progress while the main thread slept";
    EXPECT_EQ(result, 7);
    EXPECT_EQ(check.violations.load(), 0);
    EXPECT_EQ(check.steps.load(), check.target);
}

int SetFlag(void* p) {
    static_cast<std::atomic<bool>*>(p)->store(true);
    return 0;
}

TEST_P(ThreadsTest, ANewThreadRunsOnlyOnceTheMainThreadWaits) {
    std::atomic<bool> ran{false};
    auto thread = plat::Thread::Start(SetFlag, &ran, 0, "late");
    ASSERT_TRUE(thread);
    volatile unsigned spin = 0;
    // Long enough for a real thread to have started if nothing held it back. The main thread does
    // not wait before the Join below, so the flag must still be false here.
    for (int i = 0; i < 3000000; ++i) spin = spin + static_cast<unsigned>(i);
    EXPECT_FALSE(ran.load());
    EXPECT_FALSE(thread->Poll(nullptr));
    EXPECT_TRUE(thread->Join());
    EXPECT_TRUE(ran.load());
    EXPECT_TRUE(thread->Poll(nullptr));
    EXPECT_FALSE(thread->IsStopped());
}

// There is no return statement because StopThisThread does not come back to its caller.
int StopAtOnce(void*) { plat::StopThisThread("cannot open GameData/Missing.txt"); }

TEST_P(ThreadsTest, AStoppedLoaderSaysWhyAndDoesNotHangTheMainThread) {
    // Capturing starts before the thread does and ends after Join, so the message is caught
    // whenever the thread gets to run.
    testing::internal::CaptureStderr();
    auto thread = plat::Thread::Start(StopAtOnce, nullptr, 16 * 1024, "data loading");
    ASSERT_TRUE(thread);
    EXPECT_FALSE(thread->Join());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot open GameData/Missing.txt"), std::string::npos) << said;
    EXPECT_NE(said.find("data loading"), std::string::npos) << said;
    EXPECT_TRUE(thread->IsStopped());
    // Poll stays false for a stopped thread, so a loop that waits on Poll alone would not see it
    // end; IsStopped tells the two cases apart.
    EXPECT_FALSE(thread->Poll(nullptr));
    EXPECT_FALSE(thread->Join()) << "and again, at once";
    // The CPU is free again: another loader runs and the main thread goes on waiting as usual.
    std::atomic<bool> ran{false};
    auto next = plat::Thread::Start(SetFlag, &ran, 0, "next");
    plat::SleepNs(1000000);
    EXPECT_TRUE(next->Join());
    EXPECT_TRUE(ran.load());
}

// seen is a plain vector. The semaphores hand it over: the loader touches it only between its Wait
// and its Post, the main thread only between its own Wait and next Post.
struct PingPong {
    plat::Semaphore toLoader;
    plat::Semaphore toMain;
    std::vector<int> seen;
};

int Ponger(void* p) {
    auto* pp = static_cast<PingPong*>(p);
    for (int i = 0; i < 5; ++i) {
        pp->toLoader.Wait();
        pp->seen.push_back(i);
        pp->toMain.Post();
    }
    return 0;
}

TEST_P(ThreadsTest, SemaphoresHandOverInBothDirections) {
    PingPong pp;
    auto thread = plat::Thread::Start(Ponger, &pp, 8 * 1024, "ponger");
    for (int i = 0; i < 5; ++i) {
        pp.toLoader.Post();
        pp.toMain.Wait();
        ASSERT_EQ(pp.seen.size(), static_cast<size_t>(i + 1));
    }
    EXPECT_TRUE(thread->Join());
    // Five posts met five waits, so nothing may be left over.
    EXPECT_FALSE(pp.toMain.TryWait());
}

TEST_P(ThreadsTest, TryWaitCountsPosts) {
    plat::Semaphore s(2);
    EXPECT_TRUE(s.TryWait());
    EXPECT_TRUE(s.TryWait());
    EXPECT_FALSE(s.TryWait());
    s.Post();
    // Must return at once by taking the post just made; no other thread exists here to post
    // another.
    s.Wait();
    EXPECT_FALSE(s.TryWait());
    // A negative start count leaves nothing to take, the same as zero would.
    plat::Semaphore negative(-3);
    EXPECT_FALSE(negative.TryWait());
}

int WhereAmI(void* p) {
    *static_cast<int*>(p) = plat::IsMainThread() ? 1 : 2;
    return 0;
}

TEST_P(ThreadsTest, OnlyTheMainThreadIsTheMainThread) {
    EXPECT_TRUE(plat::IsMainThread());
    // Stays 0 if the thread never ran, which neither answer of WhereAmI, 1 or 2, can be mistaken
    // for.
    int where = 0;
    auto thread = plat::Thread::Start(WhereAmI, &where, 0, "where");
    EXPECT_TRUE(thread->Join());
    EXPECT_EQ(where, 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, ThreadsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Real" : "Headless"; });

// ---- the headless scheduler's order ----

struct Recorder {
    // Shared by both recorders and the main thread without a lock, which works because only one of
    // them runs at a time.
    std::vector<std::string>* log;
    const char* name;
    int steps;
};

int Record(void* p) {
    auto* r = static_cast<Recorder*>(p);
    for (int i = 0; i < r->steps; ++i) {
        r->log->push_back(std::string(r->name) + std::to_string(i));
        // The yield follows the entry, so a recorder needs one more turn after its last entry to
        // return: B with 2 steps logs in turns one and two and ends in turn three, where only A2
        // appears.
        plat::YieldPoint();
    }
    return r->steps;
}

// glFrames: --headless --offscreen, the same run with its frames drawn by GL.
std::vector<std::string> RunScenario(bool glFrames = false) {
    plat::testing::MemoryDiscClear();
    std::string err;
    plat::Options options = plattest::HeadlessOptions();
    options.offscreen = glFrames;
    EXPECT_TRUE(plat::Init(options, err)) << err;
    std::vector<std::string> log;
    if (glFrames) {
        EXPECT_TRUE(plat::DisplayOpen("Moxolar"));
        EXPECT_TRUE(plat::DisplayHasGL());
    }
    // The threads hold pointers to these locals and to log, so both are joined before the function
    // returns.
    Recorder a{&log, "A", 3}, b{&log, "B", 2};
    auto ta = plat::Thread::Start(Record, &a, 0, "a");
    auto tb = plat::Thread::Start(Record, &b, 0, "b");
    log.push_back("main0");
    plat::SleepNs(5000000);
    log.push_back("main1");
    plat::WaitRetrace();
    log.push_back("main2");
    plat::PresentFrame();
    log.push_back("main3");
    EXPECT_TRUE(ta->Join());
    log.push_back("joined a");
    EXPECT_TRUE(tb->Join());
    // Read before Shutdown. The expected 45 ms are 5 ms of sleep and two retraces of 20 ms; the
    // joins add nothing.
    log.push_back("clock " + std::to_string(plat::NowNs()));
    plat::Shutdown();
    return log;
}

TEST(HeadlessScheduler, EachMainWaitRunsEveryLoaderToItsNextYieldPoint) {
    // 5 ms of sleep, then two retraces at 50 Hz.
    const std::vector<std::string> expected = {
        "main0", "A0", "B0", "main1", "A1", "B1", "main2", "A2", "main3", "joined a", "clock 45000000",
    };
    EXPECT_EQ(RunScenario(), expected);
    EXPECT_EQ(RunScenario(), expected) << "and the same every run";
    EXPECT_EQ(RunScenario(true), expected) << "and with the frames drawn by GL (the real program's screenshots)";
}

TEST(HeadlessScheduler, ADroppedThreadNeverRuns) {
    plat::testing::MemoryDiscClear();
    std::string err;
    ASSERT_TRUE(plat::Init(plattest::HeadlessOptions(), err));
    std::atomic<bool> ran{false};
    // Destroys the handle before the main thread has waited once, so the thread has had no turn
    // yet. The two waits below would each have given it one.
    plat::Thread::Start(SetFlag, &ran, 0, "dropped").reset();
    plat::SleepNs(1000);
    plat::WaitRetrace();
    EXPECT_FALSE(ran.load());
    plat::Shutdown();
}

int WaitForever(void* p) {
    static_cast<plat::Semaphore*>(p)->Wait();
    return 0;
}

TEST(HeadlessScheduler, JoiningAThreadThatCanNeverFinishFailsInsteadOfHanging) {
    plat::testing::MemoryDiscClear();
    std::string err;
    ASSERT_TRUE(plat::Init(plattest::HeadlessOptions(), err));
    plat::Semaphore never;
    auto t = plat::Thread::Start(WaitForever, &never, 0, "waiter");
    testing::internal::CaptureStderr();
    // The only other thread is blocked on a semaphore that nobody will post, so Join gives up and
    // names the thread on stderr. The thread itself stays alive, which is why the later post and
    // second Join work.
    EXPECT_FALSE(t->Join());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("waiter"), std::string::npos) << said;
    // A post lets it finish after all.
    never.Post();
    EXPECT_TRUE(t->Join());
    plat::Shutdown();
}

}  // namespace
