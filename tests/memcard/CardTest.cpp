// The real card in a folder: files by card name, room, and writes that keep the old file whole
// when any step of the replacement fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/card.h"
#include "platform/platform.h"
#include "platform/src/card_backend.h"
#include "platform/testing/card.h"

namespace {

namespace fs = std::filesystem;
using plat::testing::WriteFault;

// Points XDG_DATA_HOME at a directory of the test's own, so the card folder the backend uses lies
// under m_Root and can be inspected with plain file calls.
class RealCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test programs that run side by side out of each
        // other's folder.
        m_Root = fs::temp_directory_path() / ("moxolar-card-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left; a new card is
        // expected to have no files.
        fs::remove_all(m_Root);
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied before setenv, which may invalidate the pointer from getenv. m_HadData keeps
        // unset apart from set but empty, so TearDown can restore either.
        m_OldData = old ? old : "";
        m_HadData = old != nullptr;
        setenv("XDG_DATA_HOME", m_Root.c_str(), 1);
    }
    void TearDown() override {
        if (m_HadData)
            setenv("XDG_DATA_HOME", m_OldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        fs::remove_all(m_Root);
    }
    fs::path Folder() const { return m_Root / "moxolar" / "card-a"; }
    // Reads around the backend, straight from the folder; a missing file gives an empty vector.
    std::vector<uint8_t> FileBytes(const char* name) const {
        std::ifstream in(Folder() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Bound when the fixture is constructed, before SetUp changes the environment, so the backend
    // has to look up its folder in a later call for these tests to pass.
    plat::detail::CardBackend& card = plat::detail::SdlCard();
    fs::path m_Root;
    std::string m_OldData;
    bool m_HadData = false;
};

// A headless run has an empty card in memory, unless --card-on-disk gives it the card folder
// (a frame-exact run of the program that loads a save there).
TEST_F(RealCardTest, AHeadlessRunUsesTheCardOnDiskOnlyWhenAsked) {
    // Memory goes first: both passes share m_Root, and a file left by the disk pass would fail the
    // check that the memory card leaves nothing on disk.
    for (bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "--card-on-disk" : "the card in memory");
        plat::Options o;
        o.headless = true;
        o.cardOnDisk = onDisk;
        std::string err;
        ASSERT_TRUE(plat::Init(o, err)) << err;
        plat::testing::SetCard({});
        int32_t memory = 0, sector = 0;
        ASSERT_EQ(plat::CardProbe(0, &memory, &sector), plat::CARD_READY);
        ASSERT_EQ(plat::CardMount(0, nullptr), plat::CARD_READY);
        plat::CardFile file;
        ASSERT_EQ(plat::CardCreate(0, "Moxolar", 16384, &file), plat::CARD_READY);
        EXPECT_EQ(plat::CardClose(&file), plat::CARD_READY);
        EXPECT_EQ(fs::exists(Folder() / "Moxolar"), onDisk);
        EXPECT_EQ(plat::testing::CardHasFile("Moxolar"), !onDisk);
        plat::Shutdown();
    }
}

TEST_F(RealCardTest, NewCardIsAnEmptyPrivateFolder) {
    int32_t memory = 0, sector = 0;
    ASSERT_EQ(card.Probe(memory, sector), plat::CARD_READY);
    EXPECT_EQ(sector, 8192);
    EXPECT_GT(memory, 0);
    struct stat st {};
    ASSERT_EQ(stat(Folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(card.Mount(), plat::CARD_READY);
    int32_t bytes = 0, entries = 0;
    ASSERT_EQ(card.FreeBlocks(bytes, entries), plat::CARD_READY);
    EXPECT_EQ(entries, 32);
    EXPECT_LE(bytes, 128 * 8192);
    int fileNo = -1;
    EXPECT_EQ(card.Open("Moxolar", fileNo), plat::CARD_NO_FILE);
}

TEST_F(RealCardTest, CreateWriteReadStatusDelete) {
    int32_t memory = 0, sector = 0;
    ASSERT_EQ(card.Probe(memory, sector), plat::CARD_READY);
    int fileNo = -1;
    ASSERT_EQ(card.Create("Moxolar", 16384, fileNo), plat::CARD_READY);
    // The write below still goes through fileNo, so a refused create must leave the number usable.
    EXPECT_EQ(card.Create("Moxolar", 16384, fileNo), plat::CARD_EXISTS);
    std::vector<uint8_t> bytes(16384);
    // 7 is odd, so the values repeat only after 256 bytes and data shifted by less would not
    // compare equal. Byte 37, for example, is 259, stored as 3.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(card.Write(fileNo, bytes.data(), 16384, 0), plat::CARD_READY);
    EXPECT_EQ(FileBytes("Moxolar"), bytes);
    std::vector<uint8_t> back(16384);
    ASSERT_EQ(card.Read(fileNo, back.data(), 16384, 0), plat::CARD_READY);
    EXPECT_EQ(back, bytes);
    plat::CardFileStatus status;
    status.iconAddress = 64;
    status.iconFormat = 0x5555;
    status.iconSpeed = 0x5555;
    status.commentAddress = 0;
    status.bannerFormat = 1;
    ASSERT_EQ(card.SetStatus(fileNo, status), plat::CARD_READY);
    plat::CardFileStatus read;
    ASSERT_EQ(card.GetStatus(fileNo, read), plat::CARD_READY);
    EXPECT_EQ(read.iconAddress, 64u);
    EXPECT_EQ(read.iconFormat, 0x5555);
    EXPECT_EQ(read.iconSpeed, 0x5555);
    EXPECT_EQ(read.commentAddress, 0u);
    EXPECT_EQ(read.length, 16384u);
    int32_t free = 0, entries = 0;
    ASSERT_EQ(card.FreeBlocks(free, entries), plat::CARD_READY);
    // The file covers two sectors of 8192 but takes a single one of the 32 entries.
    EXPECT_EQ(entries, 31);
    ASSERT_EQ(card.Close(fileNo), plat::CARD_READY);
    // The file number still names the file for the status calls after a close.
    EXPECT_EQ(card.SetStatus(fileNo, status), plat::CARD_READY);
    ASSERT_EQ(card.Delete("Moxolar"), plat::CARD_READY);
    // The number outlives the close, but not the file.
    EXPECT_EQ(card.GetStatus(fileNo, read), plat::CARD_NO_FILE);
    EXPECT_FALSE(fs::exists(Folder() / "Moxolar"));
    EXPECT_FALSE(fs::exists(Folder() / "Moxolar.status"));
}

TEST_F(RealCardTest, AFailingStepOfAWriteKeepsTheOldFileByteForByte) {
    int32_t memory = 0, sector = 0;
    ASSERT_EQ(card.Probe(memory, sector), plat::CARD_READY);
    int fileNo = -1;
    ASSERT_EQ(card.Create("Moxolar", 16384, fileNo), plat::CARD_READY);
    std::vector<uint8_t> old(16384, 0x5A);
    ASSERT_EQ(card.Write(fileNo, old.data(), 16384, 0), plat::CARD_READY);
    std::vector<uint8_t> next(16384, 0xC3);
    // Each fault is armed just before the write it is meant for. As a failed write must leave 0x5A
    // everywhere, old stays the right answer for the next step too.
    for (WriteFault step : {WriteFault::TempWrite, WriteFault::Sync, WriteFault::Rename}) {
        plat::testing::FailNextFileWrite(step);
        EXPECT_EQ(card.Write(fileNo, next.data(), 16384, 0), plat::CARD_WRITE_FAILED) << static_cast<int>(step);
        EXPECT_EQ(FileBytes("Moxolar"), old) << static_cast<int>(step);
        // No temporary file is left beside it.
        int files = 0;
        // The comparison adds 1 for each name that starts with a dot, which is how a leftover
        // temporary file would show.
        for (const auto& e : fs::directory_iterator(Folder())) files += e.path().filename().string()[0] == '.';
        EXPECT_EQ(files, 0);
    }
    // With no fault armed, the same file number must still work after three failures.
    EXPECT_EQ(card.Write(fileNo, next.data(), 16384, 0), plat::CARD_READY);
    EXPECT_EQ(FileBytes("Moxolar"), next);
}

TEST_F(RealCardTest, AnUnusableFolderAnswersIoError) {
    fs::create_directories(m_Root / "moxolar");
    // A plain file takes the folder's name, so the folder can be neither created nor opened.
    std::ofstream(m_Root / "moxolar" / "card-a") << "not a folder";
    int32_t memory = 0, sector = 0;
    EXPECT_EQ(card.Probe(memory, sector), plat::CARD_IO_ERROR);
}

TEST(CardNames, OnlyPlainNames) {
    // The list covers the empty name, path steps, both slashes, the .status ending and a name of
    // 34 characters.
    for (const char* bad : {"", ".", "..", "a/b", "a.status", "\\x", "0123456789012345678901234567890123"})
        EXPECT_FALSE(plat::detail::ValidCardName(bad)) << bad;
    EXPECT_TRUE(plat::detail::ValidCardName("Moxolar"));
    EXPECT_EQ(plat::CardOpen(0, "../x", nullptr), plat::CARD_NO_FILE);
    EXPECT_EQ(plat::CardProbe(1, nullptr, nullptr), plat::CARD_NO_CARD) << "only slot A";
}

}  // namespace
