// The streaming player: its ring, its loop, its refusals of bad files, and its reads on the
// headless disc (completion at the main thread's waits, failures, holds).
#include <cstring>
#include <functional>
#include <memory>

#include "app/AlignedMemoryBlock.h"
#include "movie/MoviePlayer.h"
#include "platform/threads.h"
#include "tests/movie/MovieTestSupport.h"

namespace {

using plat::testing::AsyncReadsPending;

class ThpPlayerTest : public MovieTest {
protected:
    // Opens and lays out a movie of the memory disc in the test's own block.
    bool Open(const std::string& bytes) {
        Put("Test", bytes);
        return THPSimpleOpen("movies/Test.thp") && THPSimpleSetBuffer(m_Block.Pointer(), uint64_t(m_Block.Size()));
    }
    // Decodes one frame, letting the disc complete reads as a frame's waits would.
    int DecodeAndWait() {
        int r = THPSimpleDecode();
        Wait();
        return r;
    }
    AlignedMemoryBlock m_Block{32, MoviePlayer::kWorkBlockBytes};
};

TEST_F(ThpPlayerTest, FourFrameMovieLoopsFromTheLoopFrameAtTheFirstDecode) {
    ASSERT_TRUE(Open(mtest::Movie(4)));
    ASSERT_TRUE(THPSimplePreLoad(1));
    EXPECT_EQ(AsyncReadsPending(), 0);  // the pre-load reads synchronously
    EXPECT_EQ(THPSimpleDecode(), 0);
    EXPECT_EQ(AsyncReadsPending(), 1);  // the ring was short: reading went back to frame 0
    std::vector<int> frames;
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(DecodeAndWait(), 0) << i;
        frames.push_back(Newest());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1, 2, 3}));
}

TEST_F(ThpPlayerTest, WithoutLoopingReadingEndsAndTheFifthDecodeFindsNoFrame) {
    ASSERT_TRUE(Open(mtest::Movie(4)));
    ASSERT_TRUE(THPSimplePreLoad(0));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(DecodeAndWait(), 0);
    EXPECT_EQ(AsyncReadsPending(), 0);
    EXPECT_EQ(THPSimpleDecode(), 2);
    EXPECT_EQ(Older(), 2);  // the last two frames stay
    EXPECT_EQ(Newest(), 3);
}

TEST_F(ThpPlayerTest, DecodeBeforeAnyReadFindsNoFrame) {
    ASSERT_TRUE(Open(mtest::Movie(4)));
    EXPECT_EQ(THPSimpleDecode(), 2);
}

TEST_F(ThpPlayerTest, LoopFrameSetAfterTheLoadIsWhereReadingWraps) {
    ASSERT_TRUE(Open(mtest::Movie(130, 16, 16)));
    ASSERT_TRUE(THPSimplePreLoad(1));
    ASSERT_TRUE(THPSimpleSetLoopFrame(120));
    std::vector<int> after;
    for (int i = 0; i < 140; ++i) {
        ASSERT_EQ(DecodeAndWait(), 0) << i;
        if (i >= 127 && i < 133) after.push_back(Newest());
    }
    EXPECT_EQ(after, (std::vector<int>{127, 128, 129, 120, 121, 122}));
}

TEST_F(ThpPlayerTest, LoopFrameOutsideTheMovieIsIgnored) {
    ASSERT_TRUE(Open(mtest::Movie(12, 16, 16)));
    ASSERT_TRUE(THPSimplePreLoad(1));
    THPSimpleSetLoopFrame(12);  // the frame count
    THPSimpleSetLoopFrame(-1);
    std::vector<int> frames;
    for (int i = 0; i < 14; ++i) {
        ASSERT_EQ(DecodeAndWait(), 0);
        frames.push_back(Newest());
    }
    EXPECT_EQ(frames[12], 0);  // back to frame 0 after frame 11
    EXPECT_FALSE(THPSimpleIsPastLoopFrame() && Newest() < 0);
}

TEST_F(ThpPlayerTest, CloseWhilePreLoadedDoesNothing) {
    ASSERT_TRUE(Open(mtest::Movie(4)));
    ASSERT_TRUE(THPSimplePreLoad(1));
    EXPECT_FALSE(THPSimpleClose());
    EXPECT_TRUE(THPSimpleIsOpen());
    EXPECT_TRUE(THPSimpleLoadStop());
    EXPECT_TRUE(THPSimpleClose());
    EXPECT_FALSE(THPSimpleIsOpen());
}

TEST_F(ThpPlayerTest, FailedReadStopsStreamingAndTheLastFramesStay) {
    ASSERT_TRUE(Open(mtest::Movie(30, 16, 16)));
    ASSERT_TRUE(THPSimplePreLoad(1));
    plat::testing::FailAsyncReads(1, 2);  // the third read of the stream fails
    int decoded = 0;
    while (DecodeAndWait() == 0) ++decoded;
    EXPECT_TRUE(THPSimpleHasDiscError());
    EXPECT_EQ(decoded, 12);  // ten pre-loaded and two streamed
    EXPECT_EQ(Older(), 10);
    EXPECT_EQ(Newest(), 11);
    EXPECT_EQ(THPSimpleDrawCurrentFrame(640, 480, 0, 0, 640, 480, 0), 10);
    EXPECT_EQ(Drawn().size(), 2u);
}

TEST_F(ThpPlayerTest, StarvedStreamAnswersNoFrameUntilTheReadArrives) {
    ASSERT_TRUE(Open(mtest::Movie(30, 16, 16)));
    ASSERT_TRUE(THPSimplePreLoad(1));
    plat::testing::SetAsyncReadLatency(50);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(DecodeAndWait(), 0);
    EXPECT_EQ(THPSimpleDecode(), 2);
    for (int i = 0; i < 50; ++i) Wait();
    EXPECT_EQ(THPSimpleDecode(), 0);
    EXPECT_EQ(Newest(), 10);
}

// A read in flight when the movie stops must never land in the block afterwards, even when the
// block has gone on to another movie.
TEST_F(ThpPlayerTest, CancelledReadNeverWritesTheBlockOfTheNextMovie) {
    plat::testing::HoldAsyncReads(true);
    ASSERT_TRUE(Open(mtest::Movie(30, 16, 16)));
    ASSERT_TRUE(THPSimplePreLoad(1));
    ASSERT_EQ(THPSimpleDecode(), 0);
    ASSERT_EQ(AsyncReadsPending(), 1);
    ASSERT_TRUE(THPSimpleLoadStop());
    ASSERT_TRUE(THPSimpleClose());
    std::memset(m_Block.Pointer(), 0xA5, size_t(m_Block.Size()));
    ASSERT_TRUE(Open(mtest::Movie(6, 16, 16)));  // the next movie, in the same block, not started
    plat::testing::HoldAsyncReads(false);
    for (int i = 0; i < 5; ++i) Wait();
    const auto* p = reinterpret_cast<const unsigned char*>(m_Block.Pointer());
    EXPECT_EQ(std::count(p, p + m_Block.Size(), 0xA5), m_Block.Size());
    EXPECT_EQ(AsyncReadsPending(), 0);
}

// ---- Bad files: refused at the open (the player stays closed) or stopped while streaming.

enum class Outcome { Closed, Stopped };

struct BadMovie {
    const char* name;
    std::function<void(std::string&)> damage;
    Outcome outcome;
};

void PrintTo(const BadMovie& m, std::ostream* os) { *os << m.name; }

class BadMovieTest : public MovieTest, public ::testing::WithParamInterface<BadMovie> {};

TEST_P(BadMovieTest, IsRefusedOrStoppedWithoutReadingOutsideItsBuffers) {
    std::string bytes = mtest::Movie(14, 32, 32);
    GetParam().damage(bytes);
    Put("Bad", bytes);
    MoviePlayer player;
    player.LoadMovie("Bad");
    player.SetLoopingMode(true);
    player.PrepareBlend();
    for (int i = 0; i < 30; ++i) {
        player.Advance(0.1f);
        player.RenderFrame();
        Wait();
    }
    if (GetParam().outcome == Outcome::Closed) {
        EXPECT_FALSE(THPSimpleIsOpen());
        EXPECT_TRUE(Drawn().empty());
    } else {
        EXPECT_TRUE(THPSimpleIsOpen());
        EXPECT_TRUE(THPSimpleHasDiscError());
    }
    player.UnloadMovie();
    EXPECT_FALSE(THPSimpleIsOpen());
}

using mtest::SetWord;
const size_t kComponents = thp::kHeaderReadBytes;  // where the writer puts the component record

INSTANTIATE_TEST_SUITE_P(
    Files, BadMovieTest,
    ::testing::Values(
        BadMovie{"Magic", [](std::string& s) { s[0] = 'X'; }, Outcome::Closed},
        BadMovie{"Version", [](std::string& s) { SetWord(s, thp::kVersionAt, 0x11000); }, Outcome::Closed},
        BadMovie{"SeventeenComponents", [](std::string& s) { SetWord(s, kComponents, 17); }, Outcome::Closed},
        BadMovie{"TwoVideoComponents",
                 [](std::string& s) {
                     SetWord(s, kComponents, 2);
                     s[kComponents + 5] = 0;
                 },
                 Outcome::Closed},
        BadMovie{"AudioOnly", [](std::string& s) { s[kComponents + 4] = 1; }, Outcome::Closed},
        BadMovie{"UnknownComponent", [](std::string& s) { s[kComponents + 4] = 7; }, Outcome::Closed},
        BadMovie{"OddWidth", [](std::string& s) { SetWord(s, kComponents + 20, 33); }, Outcome::Closed},
        BadMovie{"TinyPicture", [](std::string& s) { SetWord(s, kComponents + 24, 8); }, Outcome::Closed},
        BadMovie{"HugePicture", [](std::string& s) { SetWord(s, kComponents + 20, 4096); }, Outcome::Closed},
        BadMovie{"NoFrames", [](std::string& s) { SetWord(s, thp::kFrameCountAt, 0); }, Outcome::Closed},
        BadMovie{"FirstFrameOutsideFile", [](std::string& s) { SetWord(s, thp::kFirstFrameAt, uint32_t(s.size())); },
                 Outcome::Closed},
        BadMovie{"FirstFrameLargerThanLargest",
                 [](std::string& s) { SetWord(s, thp::kFirstFrameSizeAt, mtest::Word(s, thp::kLargestFrameAt) + 64); },
                 Outcome::Closed},
        // 10 x 200 KB of read buffers do not fit the player's block.
        BadMovie{"NeedsMoreThanTheBlock", [](std::string& s) { SetWord(s, thp::kLargestFrameAt, 200000); },
                 Outcome::Closed},
        BadMovie{"NextSizeTooLarge",
                 [](std::string& s) { SetWord(s, mtest::FrameAt(s, 2), mtest::Word(s, thp::kLargestFrameAt) + 64); },
                 Outcome::Stopped},
        BadMovie{"NextSizeTooSmall", [](std::string& s) { SetWord(s, mtest::FrameAt(s, 2), 4); }, Outcome::Stopped},
        BadMovie{"NextSizeTooLargeWhileStreaming",
                 [](std::string& s) { SetWord(s, mtest::FrameAt(s, 12), 0x7fffffff); }, Outcome::Stopped},
        BadMovie{"ComponentSizesPastTheFrame",
                 [](std::string& s) { SetWord(s, mtest::FrameAt(s, 1) + 8, 0xfffffff0u); }, Outcome::Stopped}),
    [](const ::testing::TestParamInfo<BadMovie>& info) { return std::string(info.param.name); });

// ---- Loader threads: a load and an unload never wait for the main thread to report a read,
// so the reset that joins them cannot hang.

struct Work {
    MoviePlayer* player;
    bool load;
};

int RunOnLoader(void* p) {
    auto* w = static_cast<Work*>(p);
    if (w->load)
        w->player->LoadMovie("Test");
    else
        w->player->UnloadMovie();
    return 1;
}

TEST_F(ThpPlayerTest, LoaderThreadLoadsAndUnloadsWhileReadsAreHeld) {
    Put("Test", mtest::Movie(30, 16, 16));
    plat::testing::HoldAsyncReads(true);
    MoviePlayer player;
    Work load{&player, true};
    auto t = plat::Thread::Start(RunOnLoader, &load, 8192, "load");
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->Join());
    ASSERT_TRUE(THPSimpleIsOpen());
    player.PrepareBlend();  // starts a read that is held
    ASSERT_EQ(AsyncReadsPending(), 1);
    Work unload{&player, false};
    auto u = plat::Thread::Start(RunOnLoader, &unload, 8192, "unload");
    ASSERT_TRUE(u);
    ASSERT_TRUE(u->Join());
    EXPECT_FALSE(THPSimpleIsOpen());
    EXPECT_EQ(AsyncReadsPending(), 0);
}

}  // namespace
