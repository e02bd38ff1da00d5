/*
 * Pins down how DataFileReader splits text into keywords, words and numbers, and what becomes of a
 * thread whose file cannot be read. Most tests put a text on the memory disc, open it, and call
 * GetToken for a keyword, then GetNumber, GetFloat or GetString for its values. Each read goes on
 * from where the one before stopped, so the order of the calls is part of what is tested, and a
 * following read often shows how much the last one consumed.
 */
#include "app/DataFileReader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/testing/disc.h"
#include "platform/threads.h"
#include "tests/support/Headless.h"
#include "tests/support/TempFiles.h"

namespace {

// Holds one reader at a time. Open destroys the reader before it, so a reference from an earlier
// Open must not be used after the next one.
class DataFileReaderTest : public HeadlessTest {
protected:
    // The reader over a file holding text.
    DataFileReader& Open(const std::string& text) {
        // The text must be on the disc before the reader is made, since the constructor is what
        // opens the file.
        plat::testing::MemoryDiscPut("GameData/test.txt", text);
        reader_.emplace("GameData/test.txt");
        return *reader_;
    }
    std::optional<DataFileReader> reader_;
    void TearDown() override {
        // The reader goes before the base class takes down what its set-up made.
        reader_.reset();
        HeadlessTest::TearDown();
    }
};

TEST_F(DataFileReaderTest, KeywordAtTheVeryEndIsWholeThenEndOfFile) {
    DataFileReader& r = Open("junk @Level");
    EXPECT_EQ(r.GetToken(), "Level");
    // A keyword that touches the end of the file must not raise eof yet: a loop that tests eof
    // right after GetToken, as the level-file test below does, would drop that last keyword.
    EXPECT_EQ(r.eof(), 0);
    EXPECT_EQ(r.GetToken(), "End of File");
    EXPECT_EQ(r.eof(), 1);
    EXPECT_EQ(r.error(), 0);
    // Reads after the end give the empty values.
    EXPECT_EQ(r.GetToken(), "End of File");
    EXPECT_EQ(r.GetNumber(), 0);
    EXPECT_EQ(r.GetFloat(), 0.0f);
    EXPECT_EQ(r.GetString(), "");
}

TEST_F(DataFileReaderTest, EmptyFileIsEndOfFile) {
    DataFileReader& r = Open("");
    EXPECT_EQ(r.GetToken(), "End of File");
    EXPECT_EQ(r.eof(), 1);
}

TEST_F(DataFileReaderTest, NumberAfterKeywordOnSameOrNextLine) {
    // The value may follow on the same line, after LF, after CR LF with indentation, or after a
    // lone CR; all four must read as 3.
    for (const char* text : {"@Level 3", "@Level\n3", "@Level\r\n  \t3\n", "@Level\r3"}) {
        DataFileReader& r = Open(text);
        EXPECT_EQ(r.GetToken(), "Level") << text;
        EXPECT_EQ(r.GetNumber(), 3) << text;
    }
}

TEST_F(DataFileReaderTest, CommentsHideTheRestOfTheirLine) {
    struct Case {
        const char* text;
        const char* first;
    } cases[] = {
        {"/ comment @Hidden 1\n@Real 2", "Real"},
        {"junk * then @Hidden\n@Real 2", "Real"},
        {"@First 1 / @Hidden\n@Real 2", "First"},
        // A comment runs to the next LF: CR-only line ends let it run on.
        {"/ comment\r@Hidden 1\r@AlsoHidden\n@Real 2", "Real"},
        // Values the caller does not read are scanned for a keyword, so a "/" in them comments.
        {"@Path a/b @Hidden\n@Real 2", "Path"},
    };
    for (const Case& c : cases) {
        DataFileReader& r = Open(c.text);
        EXPECT_EQ(r.GetToken(), c.first) << c.text;
        // Two rows have a visible keyword before Real. Their values are left unread on purpose, so
        // this second GetToken has to pass over "1" or "a/b" as well as the comment.
        if (std::string(c.first) != "Real") {
            EXPECT_EQ(r.GetToken(), "Real") << c.text;
        }
        EXPECT_EQ(r.GetNumber(), 2) << c.text;
        EXPECT_EQ(r.GetToken(), "End of File") << c.text;
    }
}

TEST_F(DataFileReaderTest, CommentOnTheLastLineWithoutLineEnd) {
    DataFileReader& r = Open("@A 1\n/ last line");
    EXPECT_EQ(r.GetToken(), "A");
    EXPECT_EQ(r.GetNumber(), 1);
    EXPECT_EQ(r.GetToken(), "End of File");
    EXPECT_EQ(r.eof(), 1);
    DataFileReader& r2 = Open("@A 1\n/");
    EXPECT_EQ(r2.GetToken(), "A");
    EXPECT_EQ(r2.GetNumber(), 1);
    EXPECT_EQ(r2.GetToken(), "End of File");
}

TEST_F(DataFileReaderTest, OverLongCommentLineIsScannedOnAfterOneRead) {
    // One read drops 158 characters after the "/"; what follows is ordinary text again.
    std::string beyond = "/" + std::string(158, 'x') + "@Found 7\n@Next 8";
    DataFileReader& r = Open(beyond);
    EXPECT_EQ(r.GetToken(), "Found");
    EXPECT_EQ(r.GetNumber(), 7);
    EXPECT_EQ(r.GetToken(), "Next");

    // With 157 fillers the "@" is the 158th character dropped, so "Hidden 7" is left without its
    // mark and is passed over as plain text. With 158 fillers, as above, the "@" is the first
    // character kept.
    std::string within = "/" + std::string(157, 'x') + "@Hidden 7\n@Next 8";
    DataFileReader& r2 = Open(within);
    EXPECT_EQ(r2.GetToken(), "Next");
    EXPECT_EQ(r2.GetNumber(), 8);
}

TEST_F(DataFileReaderTest, KeywordThenStringWithOneOrTwoBlanks) {
    DataFileReader& r = Open("@G3D  igb/cube.igb\n@G3D igb/pig.igb");
    EXPECT_EQ(r.GetToken(), "G3D");
    // The second blank costs a read: the first GetString gives an empty word and the next one the
    // path. The second line has a single blank and gives its path at once.
    EXPECT_EQ(r.GetString(), "");
    EXPECT_EQ(r.GetString(), "igb/cube.igb");  // a "/" inside a word is ordinary
    EXPECT_EQ(r.GetToken(), "G3D");
    EXPECT_EQ(r.GetString(), "igb/pig.igb");
    EXPECT_EQ(r.GetToken(), "End of File");
}

TEST_F(DataFileReaderTest, NumberConversions) {
    struct Case {
        const char* text;
        int number;
        const char* rest;  // what GetString reads next
    } cases[] = {
        {"-x", 0, "x"},      // a lone minus is consumed and gives 0
        {"12-3 x", 12, ""},  // the run is consumed with the number
        {"+7 x", 7, ""},
        {"+-3 x", 0, ""},   // two signs do not convert
        {"abc", 0, "abc"},  // letters stay for the next read
        {"0x10", 0, "x10"},
        {"007", 7, ""},
        {"2147483647", INT_MAX, ""},
        {"2147483648", INT_MAX, ""},
        {"-2147483648", INT_MIN, ""},
        {"-99999999999999999999", INT_MIN, ""},
        {"", 0, ""},
        {"   \n", 0, ""},
    };
    for (const Case& c : cases) {
        DataFileReader& r = Open(std::string("@N ") + c.text);
        ASSERT_EQ(r.GetToken(), "N");
        EXPECT_EQ(r.GetNumber(), c.number) << c.text;
        // The word read next shows where the number stopped. For "0x10" the number is the 0 alone,
        // so "x10" remains; for "12-3 x" all of "12-3" is gone and the blank before the x ends an
        // empty word.
        EXPECT_EQ(r.GetString(), c.rest) << c.text;
    }
}

TEST_F(DataFileReaderTest, FloatConversions) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"1.5", 1.5f}, {"-.5", -0.5f}, {"3.", 3.0f},  {"+2.25", 2.25f}, {"1.2.3", 1.2f},
        {".", 0.0f},   {"-", 0.0f},    {"abc", 0.0f}, {"42", 42.0f},    {"--1", 0.0f},
    };
    for (const Case& c : cases) {
        DataFileReader& r = Open(std::string("@F ") + c.text);
        ASSERT_EQ(r.GetToken(), "F");
        // Text that does not convert gives 0 and no complaint, so a caller cannot tell "abc" from
        // a written 0 by the value. A second point ends the value: "1.2.3" gives 1.2.
        EXPECT_FLOAT_EQ(r.GetFloat(), c.value) << c.text;
    }
}

TEST_F(DataFileReaderTest, OverLongKeywordIsCutAndTheRestPassedOver) {
    DataFileReader& r = Open("@" + std::string(170, 'K') + " 5\n@Next 6");
    EXPECT_EQ(r.GetToken(), std::string(160, 'K'));
    // Ten Ks and the 5 are still unread here, but no "@" stands among them, so the search for a
    // keyword runs past them to Next.
    EXPECT_EQ(r.GetToken(), "Next");
    EXPECT_EQ(r.GetNumber(), 6);
}

TEST_F(DataFileReaderTest, OverLongWordIsCutAndTheRestSkipped) {
    DataFileReader& r = Open("@Name " + std::string(100, 'a') + std::string(200, 'b') + " second\n");
    ASSERT_EQ(r.GetToken(), "Name");
    // Of 300 letters the first 160 are kept, 100 a's and 60 b's. The other 140 b's are dropped by
    // this same read, or the next GetString would return them instead of "second".
    EXPECT_EQ(r.GetString(), std::string(100, 'a') + std::string(60, 'b'));
    EXPECT_EQ(r.GetString(), "second");
}

TEST_F(DataFileReaderTest, OverLongNumberIsClampedAndTheRestSkipped) {
    DataFileReader& r =
        Open("@N " + std::string(300, '9') + " 4 -" + std::string(300, '8') + " " + std::string(250, '7') + ".5 1.25");
    ASSERT_EQ(r.GetToken(), "N");
    EXPECT_EQ(r.GetNumber(), INT_MAX);
    // Reading 4 here proves that the tail of the 300 nines was skipped with them; left in place,
    // it would come back as another number. The 1.25 at the end does the same for the float.
    EXPECT_EQ(r.GetNumber(), 4);
    EXPECT_EQ(r.GetNumber(), INT_MIN);
    EXPECT_EQ(r.GetFloat(), FLT_MAX);
    EXPECT_FLOAT_EQ(r.GetFloat(), 1.25f);
}

TEST_F(DataFileReaderTest, ReadsAFileLikeTheLevelFiles) {
    DataFileReader& r = Open(
        "* Silver levels\r\n"
        "@Level 0\r\n"
        "  @Stage 1 @Limit 12 / twelve high\r\n"
        "  @Speed 1.75\r\n"
        "@Unknown stuff 3 4\r\n"
        "@Axes YZXzxy\r\n");
    std::string seen;
    while (true) {
        std::string key = r.GetToken();
        // The test has to come before the key is used, because the end of the file is also
        // returned as a key, "End of File", and would be logged as an unknown one.
        if (r.eof() || r.error()) break;
        if (key == "Level" || key == "Stage" || key == "Limit") {
            seen += key + "=" + std::to_string(r.GetNumber()) + ";";
        } else if (key == "Speed") {
            seen += key + "=" + std::to_string(r.GetFloat()) + ";";
        } else if (key == "Axes") {
            seen += key + "=" + r.GetString() + ";";
        } else {
            // The values of an unknown keyword need no reading: the next GetToken passes over
            // "stuff 3 4" to reach Axes.
            seen += "?" + key + ";";
        }
    }
    EXPECT_EQ(seen, "Level=0;Stage=1;Limit=12;Speed=1.750000;?Unknown;Axes=YZXzxy;");
}

// A file that cannot be read stops the thread that opens it; the main thread goes on. A file
// larger than any text file of the game is refused from its size before a byte is read (a
// sparse file: only reading it would take the time).
struct OpenAttempt {
    const char* path;
    bool reached = false;
};
// Runs on the loader thread. The constructor is expected to stop the thread, so neither the flag
// nor the return value should ever reach the test.
int OpenOnLoader(void* arg) {
    auto* attempt = static_cast<OpenAttempt*>(arg);
    DataFileReader reader(attempt->path);
    attempt->reached = true;  // never reached
    return 1;
}

TEST_F(DataFileReaderTest, AMissingOrHugeFileStopsTheLoaderThread) {
    moxtest::TempDir folder;
    // 2ll << 30 is 2,147,483,648 bytes, one more than INT_MAX; the ll suffix keeps the shift out
    // of int, where it would overflow.
    std::filesystem::resize_file(folder.Write("GameData/Silver.txt", ""), 2ll << 30);
    plat::testing::MemoryDiscMountFolder(folder.path());
    for (const char* path : {"GameData/missing.txt", "GameData/Silver.txt"}) {
        OpenAttempt attempt{path};
        testing::internal::CaptureStderr();
        std::unique_ptr<plat::Thread> t = plat::Thread::Start(OpenOnLoader, &attempt, 16384, "loader");
        ASSERT_NE(t, nullptr);
        // Join must come before the checks and before attempt goes out of scope, since the thread
        // holds its address. It returns false for a thread that was stopped rather than one that
        // returned.
        EXPECT_FALSE(t->Join());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(t->IsStopped()) << path;
        EXPECT_FALSE(attempt.reached) << path;
        int result = 0;
        EXPECT_FALSE(t->Poll(&result));
        // The message has to name the file, or nobody could tell which one stopped the load.
        EXPECT_NE(err.find(path), std::string::npos) << err;
    }
}

}  // namespace
