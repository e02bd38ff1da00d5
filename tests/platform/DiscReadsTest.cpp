// Streaming reads of disc files: at an offset, synchronous and asynchronous, their reports at
// the main thread's waits, cancelling, masking, and the real backend's I/O thread.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/disc.h"
#include "platform/platform.h"
#include "platform/testing/disc.h"
#include "platform/threads.h"
#include "tests/support/Headless.h"
#include "tests/support/TempFiles.h"

namespace {

// Collects the outcomes in the order they are reported: the number of bytes read, or a negative
// code. Done is static so that it fits a plain callback, and the Report travels as the self
// pointer; it must therefore outlive every read started with it.
struct Report {
    std::vector<int64_t> results;
    static void Done(int64_t result, void* self) { static_cast<Report*>(self)->results.push_back(result); }
};

// The bytes run 3, 10, 17 and so on, and the pattern repeats after 256. The first ones aren't
// zero, so a written buffer can be told from a cleared one.
std::string Bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 3);
    return s;
}

class DiscReadsTest : public HeadlessTest {
protected:
    // The base class sets up first; then the file is put on the memory disc, which must happen
    // before Open can find it.
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::testing::MemoryDiscPut("movies/a.bin", Bytes(4096));
        ASSERT_TRUE(file.Open("movies/a.bin", "rb"));
    }
    plat::DiscFile file;
    Report report;
    char buffer[256] = {};
};

TEST_F(DiscReadsTest, ReadAtGivesTheBytesOrFailsAndLeavesThePositionAlone) {
    char one[4];
    ASSERT_EQ(file.Read(one, 4), 4u);
    EXPECT_EQ(file.ReadAt(buffer, 64, 1000), 64);
    EXPECT_EQ(std::string(buffer, 64), Bytes(4096).substr(1000, 64));
    EXPECT_EQ(file.Tell(), 4);
    // 4064 + 64 = 4128 is past the 4096 bytes, so the read fails instead of giving the 32 that are
    // left. The next one ends exactly at 4096 and succeeds.
    EXPECT_EQ(file.ReadAt(buffer, 64, 4064), -1);  // past the end: all or nothing
    EXPECT_EQ(file.ReadAt(buffer, 32, 4064), 32);
    EXPECT_EQ(file.ReadAt(buffer, 1, -1), -1);
}

TEST_F(DiscReadsTest, AsynchronousReadReportsAtTheMainThreadsWaits) {
    // With a latency of 3 the first two sleeps report nothing and the third delivers.
    plat::testing::SetAsyncReadLatency(3);
    ASSERT_TRUE(file.ReadAsync(buffer, 128, 256, Report::Done, &report));
    plat::SleepNs(1000);
    plat::SleepNs(1000);
    EXPECT_TRUE(report.results.empty());
    EXPECT_EQ(buffer[0], 0);  // not written before it completes
    plat::SleepNs(1000);
    EXPECT_EQ(report.results, std::vector<int64_t>{128});
    EXPECT_EQ(std::string(buffer, 128), Bytes(4096).substr(256, 128));
    EXPECT_EQ(plat::testing::AsyncReadsPending(), 0);
}

TEST_F(DiscReadsTest, FailuresHoldsCancelsAndMasksAsScripted) {
    // Lets one read through, then fails one. The third read fails by itself, as offset 5000 lies
    // beyond 4096.
    plat::testing::FailAsyncReads(1, 1);  // the second read fails
    file.ReadAsync(buffer, 16, 0, Report::Done, &report);
    file.ReadAsync(buffer + 16, 16, 0, Report::Done, &report);
    file.ReadAsync(buffer + 32, 16, 5000, Report::Done, &report);  // past the end
    plat::testing::DeliverAsyncReads();
    EXPECT_EQ(report.results, (std::vector<int64_t>{16, -1, -1}));

    report.results.clear();
    std::memset(buffer, 0, sizeof buffer);
    plat::testing::HoldAsyncReads(true);
    file.ReadAsync(buffer, 16, 0, Report::Done, &report);
    plat::testing::DeliverAsyncReads();
    EXPECT_TRUE(report.results.empty());
    // The held read isn't dropped: it still reports, with -3 to tell a cancel from a failed read's
    // -1.
    file.CancelReads();
    plat::testing::HoldAsyncReads(false);
    plat::testing::DeliverAsyncReads();
    EXPECT_EQ(report.results, std::vector<int64_t>{-3});
    EXPECT_EQ(buffer[1], 0);  // a cancelled read never writes

    report.results.clear();
    file.ReadAsync(buffer, 16, 0, Report::Done, &report);
    {
        // The mask works for as long as it lives. The read stays queued meanwhile, and the
        // delivery after the block reports it.
        plat::ReadDeliveryMask mask;
        plat::testing::DeliverAsyncReads();
        EXPECT_TRUE(report.results.empty());
    }
    plat::testing::DeliverAsyncReads();
    EXPECT_EQ(report.results, std::vector<int64_t>{16});
}

TEST_F(DiscReadsTest, ClosingForgetsItsReads) {
    file.ReadAsync(buffer, 16, 0, Report::Done, &report);
    // Unlike CancelReads, Close drops the waiting read without any report.
    file.Close();
    plat::testing::DeliverAsyncReads();
    EXPECT_TRUE(report.results.empty());
    EXPECT_EQ(plat::testing::AsyncReadsPending(), 0);
    EXPECT_FALSE(file.ReadAsync(buffer, 16, 0, Report::Done, &report));
    EXPECT_EQ(file.ReadAt(buffer, 16, 0), -1);
}

// The real backend: a disc folder, the I/O thread, reports at the main thread's sleeps.
TEST(RealDiscReadsTest, IoThreadReadsAndTheMainThreadsSleepReports) {
    moxtest::TempDir dir;
    dir.Write("movies/a.bin", Bytes(1 << 20));
    plat::Options o;
    o.discDir = dir.path();
    o.offscreen = true;
    std::string err;
    ASSERT_TRUE(plat::Init(o, err)) << err;
    {
        plat::DiscFile f;
        ASSERT_TRUE(f.Open("movies/a.bin", "rb"));
        std::vector<char> big(1 << 19);
        Report r;
        ASSERT_TRUE(f.ReadAsync(big.data(), big.size(), 1 << 19, Report::Done, &r));
        // Sleeping is what lets the report through. The loop is limited to 2000 sleeps of 1 ms, so
        // a lost report fails the next check instead of hanging.
        for (int i = 0; i < 2000 && r.results.empty(); ++i) plat::SleepNs(1000000);
        ASSERT_EQ(r.results, std::vector<int64_t>{int64_t(1) << 19});
        EXPECT_TRUE(std::string(big.data(), big.size()) == Bytes(1 << 20).substr(1 << 19));
        // Cancelled at once: when CancelReads returns nothing writes the buffers any more.
        std::vector<std::vector<char>> bufs(20, std::vector<char>(4096, 0));
        for (auto& b : bufs) f.ReadAsync(b.data(), b.size(), 0, Report::Done, &r);
        f.CancelReads();
        // Compared with a copy and not with zeros, because the I/O thread may have filled some
        // buffers before the cancel.
        std::vector<std::vector<char>> snapshot = bufs;
        for (int i = 0; i < 5; ++i) plat::SleepNs(1000000);
        EXPECT_EQ(bufs, snapshot);
        EXPECT_EQ(r.results.size(), 21u);
        // Entry 0 is the large read from before; the 20 cancelled ones follow it, which makes 21.
        for (size_t i = 1; i < r.results.size(); ++i) EXPECT_TRUE(r.results[i] == -3) << i;
    }
    plat::Shutdown();
}

}  // namespace
