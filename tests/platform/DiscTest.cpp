// Disc files: the path check, and byte-exact reading with getc, ungetc, gets, read and seek on
// both the in-memory disc and a folder on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "platform/disc.h"
#include "platform/platform.h"
#include "platform/testing/disc.h"

namespace {

using moxtest::TempDir;

TEST(DiscPath, OnlyRelativePathsInsideTheRootAreSafe) {
    struct Case {
        const char* path;
        bool safe;
    };
    // What counts is the depth after each part, not whether ".." occurs. "a/../b" goes 1, 0, 1 and
    // is fine, while "a/../../b" drops to -1 on the way and is refused although it goes down
    // again. "..a" and "..b" are ordinary names. The empty path and absolute ones are refused
    // outright.
    const Case cases[] = {
        {"GameData/Silver.txt", true},
        {"igb/cube.igb", true},
        {"a", true},
        {"./a", true},
        {"a/./b", true},
        {"a//b", true},
        {"a/../b", true},
        {"a/b/../../c", true},
        {"a/..", true},
        {"..a/b", true},
        {"a/..b", true},
        {"", false},
        {"/etc/passwd", false},
        {"/", false},
        {"..", false},
        {"../a", false},
        {"a/../..", false},
        {"a/../../b", false},
        {"./../a", false},
        {"a/b/../../../c", false},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::IsSafeDiscPath(c.path), c.safe) << '"' << c.path << '"';
    // The length of 10 keeps what follows the zero byte. Judged as a C string this would be just
    // "a", which is safe, so the check has to look at the whole string.
    EXPECT_FALSE(plat::IsSafeDiscPath(std::string("a\0/../../b", 10)));
}

// Each test runs on the memory disc and on a real folder.
class DiscFileTest : public ::testing::TestWithParam<bool> {
protected:
    // The memory disc is emptied first because its contents would otherwise carry over from an
    // earlier test. The folder must exist before Init, which fails on a missing disc folder.
    // outside.txt lies just beside the root, so a refused "../outside.txt" is refused for its path
    // and not because there is no such file.
    void SetUp() override {
        plat::testing::MemoryDiscClear();
        std::string err;
        plat::Options o = Real() ? plattest::OffscreenOptions() : plattest::HeadlessOptions();
        if (Real()) {
            root_ = tmp_.path() + "/disc";
            std::filesystem::create_directories(root_);
            tmp_.Write("outside.txt", "secret");
            o.discDir = root_;
        }
        ASSERT_TRUE(plat::Init(o, err)) << err;
    }
    void TearDown() override { plat::Shutdown(); }
    bool Real() const { return GetParam(); }
    // Takes paths relative to the disc root on both backends; on the real one that root is the
    // folder "disc" inside the temporary folder.
    void Put(const std::string& path, const std::string& bytes) {
        if (Real())
            tmp_.Write("disc/" + path, bytes);
        else
            plat::testing::MemoryDiscPut(path, bytes);
    }
    // Every line Gets gives with a buffer of size bytes.
    std::vector<std::string> Lines(const std::string& path, int size) {
        plat::DiscFile f;
        EXPECT_TRUE(f.Open(path.c_str(), "r"));
        std::vector<std::string> out;
        // The 8 extra bytes keep the buffer valid for sizes that aren't positive: for -5 the cast
        // wraps round and adding 8 gives 3. The fill of 'X' means that a line only ends properly
        // if Gets writes the closing zero itself.
        std::vector<char> buf(static_cast<size_t>(size) + 8, 'X');
        while (char* line = f.Gets(buf.data(), size)) {
            EXPECT_EQ(line, buf.data());
            out.emplace_back(line);
            // Stops a Gets that never returns null; no case expects anywhere near 100 lines.
            if (out.size() > 100) break;
        }
        return out;
    }

    TempDir tmp_;
    std::string root_;
};

TEST_P(DiscFileTest, GetsSplitsAtLineFeedsOnlyAndKeepsEveryByte) {
    Put("crlf.txt", "one\r\ntwo\r\n");
    Put("cr.txt", "a\rb\rc");
    Put("last.txt", "first\nlast");
    Put("empty.txt", "");
    Put("blank.txt", "\n\n");
    Put("long.txt", "abcdefg\nhi\n");
    struct Case {
        const char* path;
        int size;
        std::vector<std::string> lines;
    };
    // A buffer of size n takes at most n - 1 bytes and the closing zero. With size 4, "abcdefg\n"
    // comes out as "abc", "def" and "g\n", and the next line starts afresh. A lone \r ends
    // nothing, so "a\rb\rc" is one line when it fits.
    const Case cases[] = {
        {"crlf.txt", 128, {"one\r\n", "two\r\n"}},
        {"cr.txt", 128, {"a\rb\rc"}},
        {"cr.txt", 3, {"a\r", "b\r", "c"}},
        {"last.txt", 128, {"first\n", "last"}},
        {"empty.txt", 128, {}},
        {"blank.txt", 128, {"\n", "\n"}},
        {"long.txt", 4, {"abc", "def", "g\n", "hi\n"}},
        {"long.txt", 2, {"a", "b", "c", "d", "e", "f", "g", "\n", "h", "i", "\n"}},
        {"long.txt", 1, {}},  // no room for text: nothing is read
        {"long.txt", 0, {}},
        {"long.txt", -5, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.path, c.size), c.lines) << c.path << " size " << c.size;
}

TEST_P(DiscFileTest, ASizeOneBufferNeitherReadsNorLoops) {
    Put("f.txt", "xy\n");
    plat::DiscFile f;
    ASSERT_TRUE(f.Open("f.txt"));
    char buf[1] = {'Q'};
    // A buffer of one byte has room only for the closing zero. Returning an empty string would
    // keep a loop that reads until null going for ever, since nothing is taken from the file.
    EXPECT_EQ(f.Gets(buf, 1), nullptr);
    EXPECT_EQ(f.Tell(), 0);
    EXPECT_EQ(f.Getc(), 'x');
}

TEST_P(DiscFileTest, GetcGivesBytesAsUnsignedThenMinusOne) {
    // The length is given because the text starts with a zero byte. 0xff matters most: as a signed
    // char it would come back as -1 and look like the end of the file.
    Put("bin", std::string("\x00\xff\x80\n", 4));
    plat::DiscFile f;
    ASSERT_TRUE(f.Open("bin", "rb"));
    EXPECT_EQ(f.Size(), 4);
    EXPECT_EQ(f.Getc(), 0);
    EXPECT_EQ(f.Getc(), 255);
    EXPECT_EQ(f.Getc(), 128);
    EXPECT_EQ(f.Getc(), '\n');
    EXPECT_EQ(f.Getc(), -1);
    // The end stays the end, and asking again doesn't move the position past the size of 4.
    EXPECT_EQ(f.Getc(), -1);
    EXPECT_EQ(f.Tell(), 4);
}

TEST_P(DiscFileTest, UngetcPushesBackOneByte) {
    Put("f", "abc");
    plat::DiscFile f;
    ASSERT_TRUE(f.Open("f"));
    EXPECT_EQ(f.Ungetc('z'), -1) << "nothing read yet";
    EXPECT_EQ(f.Getc(), 'a');
    // -1 is what Getc gives at the end, so it can't be pushed back as a byte.
    EXPECT_EQ(f.Ungetc(-1), -1);
    EXPECT_EQ(f.Ungetc('a'), 'a');
    // Pushing back moves the reported position back by one, from 1 to 0.
    EXPECT_EQ(f.Tell(), 0);
    EXPECT_EQ(f.Ungetc('b'), -1) << "only one byte of push-back";
    EXPECT_EQ(f.Getc(), 'a');
    EXPECT_EQ(f.Getc(), 'b');
    EXPECT_EQ(f.Ungetc('Q'), 'Q') << "any byte may be pushed back";
    char buf[8];
    ASSERT_NE(f.Gets(buf, sizeof buf), nullptr);
    // 'a' and 'b' had been read, so the pushed-back 'Q' comes first and then the rest of the file,
    // "c". The file itself still holds "b".
    EXPECT_STREQ(buf, "Qc");
    EXPECT_EQ(f.Getc(), -1);
    EXPECT_EQ(f.Ungetc('c'), 'c') << "push-back at the end";
    EXPECT_EQ(f.Getc(), 'c');
    EXPECT_EQ(f.Getc(), -1);
    // Only the low eight bits are kept: 0x1ff becomes 0xff, and Getc then gives 255 and not -1.
    EXPECT_EQ(f.Ungetc(0x1ff), 0xff) << "as unsigned char";
    EXPECT_EQ(f.Getc(), 0xff);
}

TEST_P(DiscFileTest, ReadAndSeek) {
    Put("f", "0123456789");
    plat::DiscFile f;
    ASSERT_TRUE(f.Open("f"));
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(f.Getc(), '4');
    EXPECT_EQ(f.Ungetc('4'), '4');
    // Four bytes and one Getc bring the position to 5, and the push-back takes it to 4. Reading
    // "456" leaves it at 7, so the next read finds only 3 of the 16 bytes it asks for.
    EXPECT_EQ(f.Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "456") << "Read starts with the pushed-back byte";
    EXPECT_EQ(f.Read(buf, 16), 3u) << "short at the end";
    EXPECT_EQ(f.Read(buf, 16), 0u);

    struct Case {
        int64_t offset;
        int whence;
        bool ok;
        int64_t tell;  // after the seek
        int next;      // Getc after it
    };
    // The rows depend on their order, because SEEK_CUR counts from where the row before it ended:
    // 3 + 2 = 5, then 5 - 3 = 2. Going past the end is allowed, so 10 + 5 = 15 succeeds and Getc
    // gives -1 there. Each refused seek after that must leave the 15 alone.
    const Case cases[] = {
        {0, SEEK_SET, true, 0, '0'},
        {3, SEEK_SET, true, 3, '3'},
        {2, SEEK_CUR, true, 5, '5'},
        {-3, SEEK_CUR, true, 2, '2'},
        {-1, SEEK_END, true, 9, '9'},
        {0, SEEK_END, true, 10, -1},
        {5, SEEK_END, true, 15, -1},
        {-1, SEEK_SET, false, 15, -1},
        {-11, SEEK_END, false, 15, -1},
        {0, 7, false, 15, -1},
        // Offsets that overflow are refused (and the position stays).
        {INT64_MAX, SEEK_END, false, 15, -1},
        {INT64_MIN, SEEK_CUR, false, 15, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.Seek(c.offset, c.whence), c.ok) << c.offset << "," << c.whence;
        EXPECT_EQ(f.Tell(), c.tell) << c.offset << "," << c.whence;
        EXPECT_EQ(f.Getc(), c.next) << c.offset << "," << c.whence;
        // Without this the Getc would shift the next relative seek: after the row that ends at 3
        // the position would be 4, and the +2 would give 6 instead of 5.
        f.Seek(c.tell, SEEK_SET);  // back to before the Getc: SEEK_CUR counts from here
    }
    ASSERT_TRUE(f.Seek(2, SEEK_SET));
    EXPECT_EQ(f.Getc(), '2');
    EXPECT_EQ(f.Ungetc('x'), 'x');
    // With 'x' pushed back the position is 2 and not 3. A move by 0 from there therefore gives the
    // real byte '2' again.
    ASSERT_TRUE(f.Seek(0, SEEK_CUR)) << "seeking drops the pushed-back byte";
    EXPECT_EQ(f.Tell(), 2);
    EXPECT_EQ(f.Getc(), '2');
}

TEST_P(DiscFileTest, OpenRefusesBadModesMissingFilesAndEscapes) {
    Put("GameData/a.txt", "A");
    plat::DiscFile f;
    EXPECT_TRUE(f.Open("GameData/a.txt", "r"));
    EXPECT_EQ(f.Path(), "GameData/a.txt");
    EXPECT_TRUE(f.Open("GameData/../GameData/a.txt", "rb"));
    // Each refused mode also closes the file that was open before, which the IsOpen check after
    // the loop shows.
    for (const char* mode : {"w", "r+", "a", "", "rw"}) EXPECT_FALSE(f.Open("GameData/a.txt", mode)) << mode;
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.Open("GameData/missing.txt"));
    EXPECT_FALSE(f.Open("GameData")) << "a folder is not a file";
    EXPECT_FALSE(f.Open(nullptr));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(f.Open("../outside.txt"));
    // An absolute path is refused even when it names a file on the disc. On the memory disc root_
    // is empty, which still leaves a path starting with a slash.
    EXPECT_FALSE(f.Open((root_ + "/GameData/a.txt").c_str()));
    std::string said = testing::internal::GetCapturedStderr();
    // A refused path is reported on stderr by name, so that a bad path can be found.
    EXPECT_NE(said.find("../outside.txt"), std::string::npos) << said;
    EXPECT_FALSE(plat::DiscFileExists("../outside.txt"));
    EXPECT_TRUE(plat::DiscFileExists("GameData/a.txt"));
    EXPECT_FALSE(plat::DiscFileExists("GameData"));
}

// Links exist only on a disc folder, so this runs on the folder backend alone.
class DiscLinkTest : public DiscFileTest {};

TEST_P(DiscLinkTest, SymbolicLinksMayNotLeadOutOfTheDisc) {
    Put("GameData/a.txt", "A");
    namespace fs = std::filesystem;
    // The targets given as relative paths count from the folder that holds the link, so this one
    // leads to the file beside the disc root.
    fs::create_symlink("../outside.txt", root_ + "/escape.txt");
    // Leads to the parent of the disc root, so both outside.txt and the disc itself can be reached
    // through it.
    fs::create_symlink(tmp_.path(), root_ + "/up");
    fs::create_symlink("GameData/a.txt", root_ + "/inside.txt");
    fs::create_symlink("GameData", root_ + "/data");
    plat::DiscFile f;
    std::vector<uint8_t> out;
    // These paths pass the text check, as none climbs above the root; they leave the disc only
    // through a link. Opening, the existence check and whole-file reading must all agree to refuse
    // them.
    for (const char* path : {"escape.txt", "up/outside.txt", "up/disc/../outside.txt", "data/../up/outside.txt"}) {
        EXPECT_FALSE(f.Open(path)) << path;
        EXPECT_FALSE(plat::DiscFileExists(path)) << path;
        EXPECT_FALSE(plat::ReadDiscFile(path, out, 1 << 20)) << path;
    }
    // What counts is where the path ends up. The last one goes out through "up" and comes back in
    // through "disc", and is allowed.
    for (const char* path : {"inside.txt", "data/a.txt", "up/disc/GameData/a.txt"}) {
        EXPECT_TRUE(f.Open(path)) << path;
        EXPECT_EQ(f.Getc(), 'A') << path;
        EXPECT_TRUE(plat::DiscFileExists(path)) << path;
    }
}

TEST_P(DiscFileTest, ClosedFilesReadNothing) {
    Put("f", "abc");
    plat::DiscFile f;
    char buf[4];
    // A file that was never opened answers as one at its end would, apart from Seek and Tell,
    // which report failure.
    EXPECT_EQ(f.Getc(), -1);
    EXPECT_EQ(f.Gets(buf, 4), nullptr);
    EXPECT_EQ(f.Read(buf, 4), 0u);
    EXPECT_FALSE(f.Seek(0, SEEK_SET));
    EXPECT_EQ(f.Tell(), -1);
    ASSERT_TRUE(f.Open("f"));
    EXPECT_EQ(f.Getc(), 'a');
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Getc(), -1);
    ASSERT_TRUE(f.Open("f"));
    EXPECT_EQ(f.Getc(), 'a') << "a reopened file starts again";
}

TEST_P(DiscFileTest, ReadDiscFileGivesTheWholeFile) {
    std::string bytes("x\r\ny\0z", 6);
    Put("igb/m.igb", bytes);
    // Starts with old contents to show that they are replaced and not added to.
    std::vector<uint8_t> out = {1, 2, 3};
    ASSERT_TRUE(plat::ReadDiscFile("igb/m.igb", out, 1 << 20));
    EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
    EXPECT_FALSE(plat::ReadDiscFile("igb/none.igb", out, 1 << 20));
    // A failed read empties the output, so bytes from the earlier success can't be taken for the
    // new file.
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(plat::ReadDiscFile("/igb/m.igb", out, 1 << 20));
    // 9 + 1 + 2 = 12 bytes. Passed on as a C string the name would stop at the zero byte and open
    // igb/m.igb, which exists.
    EXPECT_FALSE(plat::ReadDiscFile(std::string("igb/m.igb\0/x", 12), out, 1 << 20)) << "a name with a zero byte";
}

TEST_P(DiscFileTest, AReadersLimitIsCheckedBeforeAnythingIsRead) {
    Put("GameData/ten.txt", "0123456789");
    struct Case {
        int64_t limit;
        bool opens;
    };
    // The limit is inclusive: a file of 10 bytes opens with a limit of 10 and is refused with 9.
    // It is refused as a whole, so nothing is cut to fit and the output stays empty.
    for (const Case& c : {Case{9, false}, Case{10, true}, Case{11, true}}) {
        plat::DiscFile f;
        std::vector<uint8_t> out;
        EXPECT_EQ(f.Open("GameData/ten.txt", "r", c.limit), c.opens) << c.limit;
        EXPECT_EQ(plat::ReadDiscFile("GameData/ten.txt", out, c.limit), c.opens) << c.limit;
        EXPECT_EQ(out.size(), c.opens ? 10u : 0u) << c.limit;
    }
}

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
std::string BackendName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Folder" : "Memory"; }
INSTANTIATE_TEST_SUITE_P(Backends, DiscFileTest, ::testing::Values(false, true), BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, DiscLinkTest, ::testing::Values(true), BackendName);

// Both backends reading one folder on disk: the real one as its disc, the headless one as a
// mounted folder. What a test shows on one holds on the other.
class FolderDiscTest : public ::testing::TestWithParam<bool> {
protected:
    // The real backend gets the folder through its options before Init, while the headless one
    // mounts it once Init has run.
    void SetUp() override {
        plat::testing::MemoryDiscClear();
        root_ = tmp_.path() + "/disc";
        std::filesystem::create_directories(root_ + "/GameData");
        std::filesystem::create_directories(root_ + "/igb");
        plat::Options o = Real() ? plattest::OffscreenOptions() : plattest::HeadlessOptions();
        if (Real()) o.discDir = root_;
        std::string err;
        ASSERT_TRUE(plat::Init(o, err)) << err;
        if (!Real()) plat::testing::MemoryDiscMountFolder(root_);
    }
    void TearDown() override {
        // Clearing also drops the mounted folder, so the next test doesn't see files from a
        // temporary folder that is gone.
        plat::testing::MemoryDiscClear();
        plat::Shutdown();
    }
    bool Real() const { return GetParam(); }
    // Turns a refusal into a text of its own, so a test can compare contents and refusals in one
    // table. No test file may hold exactly that text.
    std::string Read(const char* path) {
        std::vector<uint8_t> out;
        if (!plat::ReadDiscFile(path, out, 1 << 20)) return "(refused)";
        return std::string(out.begin(), out.end());
    }

    TempDir tmp_;
    std::string root_;
};

TEST_P(FolderDiscTest, AFifoIsRefusedWithoutWaitingForAWriter) {
    // Opening a FIFO for reading the ordinary way waits for a writer for ever.
    for (const char* path : {"GameData/Silver.txt", "igb/font.igb"}) {
        ASSERT_EQ(mkfifo((root_ + "/" + path).c_str(), 0600), 0) << path;
        plat::DiscFile f;
        // The open has to find out that this isn't a regular file without waiting, and the
        // existence check must not count it as a file either.
        EXPECT_FALSE(f.Open(path, "r")) << path;
        EXPECT_FALSE(plat::DiscFileExists(path)) << path;
        EXPECT_EQ(Read(path), "(refused)") << path;
    }
}

TEST_P(FolderDiscTest, AHugeFileIsRefusedFromItsSizeAndNeverHeldWhole) {
    // Sparse files: nothing is on disk, so only reading them whole would take the time and memory.
    std::filesystem::resize_file(tmp_.Write("disc/igb/font.igb", ""), 64ll << 30);
    // 2 GiB is 2147483648, one more than a signed 32-bit number can hold, so size and seeking have
    // to work with 64 bits.
    std::filesystem::resize_file(tmp_.Write("disc/GameData/Silver.txt", ""), 2ll << 30);
    std::vector<uint8_t> out;
    // The limit is 64 MiB against a file of 64 GiB, and the output must stay empty after the
    // refusal.
    EXPECT_FALSE(plat::ReadDiscFile("igb/font.igb", out, 64 << 20));
    EXPECT_TRUE(out.empty());
    plat::DiscFile f;
    EXPECT_FALSE(f.Open("GameData/Silver.txt", "r", plat::kMaxTextFileBytes));
    // Opened without a limit, the file is read as it is asked for.
    ASSERT_TRUE(f.Open("GameData/Silver.txt", "r"));
    EXPECT_EQ(f.Size(), 2ll << 30);
    // One byte before the end. The hole in a sparse file reads as zero, so Getc gives 0 there and
    // -1 only after it.
    ASSERT_TRUE(f.Seek(-1, SEEK_END));
    EXPECT_EQ(f.Getc(), 0);
    EXPECT_EQ(f.Getc(), -1);
}

TEST_P(FolderDiscTest, AFileThatGrowsAfterItWasOpenedGivesNoMoreThanItsLimitAllowed) {
    const std::string path = tmp_.Write("disc/GameData/Silver.txt", "abc");
    plat::DiscFile f;
    // The file has exactly the 3 bytes the limit allows, so it opens; only afterwards does it grow
    // to 6.
    ASSERT_TRUE(f.Open("GameData/Silver.txt", "r", 3));
    std::ofstream(path, std::ios::app) << "def";
    std::string got;
    for (int c; (c = f.Getc()) >= 0;) got.push_back(static_cast<char>(c));
    EXPECT_EQ(got, "abc");
    char buf[8];
    ASSERT_TRUE(f.Seek(1, SEEK_SET));
    // From position 1 only 3 - 1 = 2 bytes may come, although the file on disk now has 5 left.
    EXPECT_EQ(f.Read(buf, sizeof buf), 2u);
}

TEST_P(FolderDiscTest, DotDotIsTidiedAsTextBeforeLinksAreFollowed) {
    namespace fs = std::filesystem;
    tmp_.Write("disc/GameData/Silver.txt", "inside");
    tmp_.Write("elsewhere/GameData/Silver.txt", "outside");
    fs::create_symlink(tmp_.path() + "/elsewhere", root_ + "/outlink");
    // This link points to the igb folder on the disc, so following it breaks no rule; only the
    // order of the steps can make the path with ".." go wrong.
    fs::create_symlink("../igb", root_ + "/GameData/inlink");
    struct Case {
        const char* path;
        const char* bytes;
    };
    // Tidied as text first, "GameData/inlink/../Silver.txt" becomes "GameData/Silver.txt".
    // Following the link first would go to igb, then up to the root, where there is no Silver.txt.
    // In the last two rows the link is still there after tidying and leads out of the disc, so
    // they are refused.
    const Case cases[] = {
        {"outlink/../GameData/Silver.txt", "inside"},
        {"GameData/inlink/../Silver.txt", "inside"},
        {"GameData/./Silver.txt", "inside"},
        {"outlink/GameData/Silver.txt", "(refused)"},
        {"outlink/GameData/../GameData/Silver.txt", "(refused)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.path), c.bytes) << c.path;
        EXPECT_EQ(plat::DiscFileExists(c.path), std::string(c.bytes) != "(refused)") << c.path;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, FolderDiscTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Real" : "MountedInHeadless"; });

TEST(DiscRoot, AMissingDiscFolderIsAnError) {
    TempDir tmp;
    const std::string missing = tmp.path() + "/no-disc-here";
    plat::Options o = plattest::HeadlessOptions();
    o.discDir = missing;
    std::string err;
    EXPECT_FALSE(plat::Init(o, err));
    // The message must name the folder and stay on one line, and the failed start leaves the
    // platform uninitialised, so no Shutdown follows.
    EXPECT_NE(err.find(missing), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos);
    EXPECT_FALSE(plat::IsInitialised());
}

TEST(DiscRoot, TheDriveReportsNoDiscWhenTheFolderGoes) {
    TempDir tmp;
    std::string root = tmp.path() + "/d";
    std::filesystem::create_directories(root);
    plat::Options o = plattest::OffscreenOptions();
    o.discDir = root;
    std::string err;
    ASSERT_TRUE(plat::Init(o, err)) << err;
    EXPECT_EQ(plat::testing::DiscRoot(), root);
    EXPECT_EQ(plat::DiscDriveStatus(), plat::drive::READY);
    std::filesystem::remove_all(root);
    // The status is worked out when it is asked for and not remembered from Init, so removing the
    // folder during the run shows at once.
    EXPECT_EQ(plat::DiscDriveStatus(), plat::drive::NO_DISC);
    plat::Shutdown();
}

// --headless --disc FOLDER plays the disc in that folder.
TEST(DiscRoot, HeadlessReadsTheDiscFolderItIsGiven) {
    TempDir tmp;
    tmp.Write("GameData/x.txt", "from the folder");
    // The memory disc is emptied first, so the bytes can only come from the folder given in the
    // options.
    plat::testing::MemoryDiscClear();
    plat::Options o = plattest::HeadlessOptions();
    o.discDir = tmp.path();
    std::string err;
    ASSERT_TRUE(plat::Init(o, err)) << err;
    std::vector<uint8_t> out;
    EXPECT_TRUE(plat::ReadDiscFile("GameData/x.txt", out, 1 << 20));
    EXPECT_EQ(std::string(out.begin(), out.end()), "from the folder");
    plat::testing::MemoryDiscClear();
    plat::Shutdown();
}

TEST(DiscRoot, HeadlessDriveStatusAndMountedFolder) {
    TempDir tmp;
    tmp.Write("GameData/x.txt", "from the folder");
    plat::testing::MemoryDiscClear();
    std::string err;
    ASSERT_TRUE(plat::Init(plattest::HeadlessOptions(), err));
    EXPECT_EQ(plat::DiscDriveStatus(), plat::drive::READY);
    plat::testing::SetDiscDriveStatus(plat::drive::COVER_OPEN);
    EXPECT_EQ(plat::DiscDriveStatus(), plat::drive::COVER_OPEN);

    // The file is already on disk, but a headless run without a disc folder doesn't see it until
    // the mount.
    EXPECT_FALSE(plat::DiscFileExists("GameData/x.txt"));
    plat::testing::MemoryDiscMountFolder(tmp.path());
    std::vector<uint8_t> out;
    ASSERT_TRUE(plat::ReadDiscFile("GameData/x.txt", out, 1 << 20));
    EXPECT_EQ(std::string(out.begin(), out.end()), "from the folder");
    plat::testing::MemoryDiscPut("GameData/x.txt", "from memory");
    ASSERT_TRUE(plat::ReadDiscFile("GameData/x.txt", out, 1 << 20));
    EXPECT_EQ(std::string(out.begin(), out.end()), "from memory") << "the map comes first";
    // Takes away only the copy in memory; the file in the mounted folder was hidden by it and
    // shows again.
    plat::testing::MemoryDiscRemove("GameData/x.txt");
    ASSERT_TRUE(plat::ReadDiscFile("GameData/x.txt", out, 1 << 20));
    EXPECT_EQ(std::string(out.begin(), out.end()), "from the folder");
    plat::testing::MemoryDiscClear();
    EXPECT_FALSE(plat::DiscFileExists("GameData/x.txt"));
    plat::Shutdown();
}

}  // namespace
