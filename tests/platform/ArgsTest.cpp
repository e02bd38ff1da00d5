// The command line: every option, and the one-line errors for bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// Runs the command-line parser on argument lists and checks the options, the help flag and the
// error text that come back. Parse builds a C-style argv from strings, with a program name in
// front, and each test hands it a fresh Options. Together the tests fix a contract: success
// overwrites the whole Options, while failure leaves it alone and fills the error. The help
// pointer may be null.
bool Parse(std::vector<std::string> args, plat::Options& out, std::string& err, bool* help = nullptr) {
    // The insert comes before the pointers are taken because it can move the strings and leave
    // earlier pointers dangling.
    args.insert(args.begin(), "moxolar");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The closing null follows the argv convention and is not counted: argc comes from args, not
    // from argv.
    argv.push_back(nullptr);
    return plat::ParseArgs(static_cast<int>(args.size()), argv.data(), out, err, help);
}

TEST(ParseArgs, NoOptionsGiveTheDefaults) {
    plat::Options o;
    o.verbose = true;  // overwritten
    std::string err;
    // Starts as true so that the check below proves the parser clears it.
    bool help = true;
    ASSERT_TRUE(Parse({}, o, err, &help));
    EXPECT_FALSE(help);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.windowed);
    EXPECT_FALSE(o.offscreen);
    EXPECT_FALSE(o.verbose);
    EXPECT_EQ(o.discDir, "");
    // No language chosen has to be -1, since 0 already means English.
    EXPECT_EQ(o.language, -1);
    EXPECT_EQ(o.resetCode, 0);
    EXPECT_TRUE(o.screenshotFrames.empty());
    EXPECT_EQ(o.screenshotDir, ".");
    EXPECT_EQ(o.quitAfterFrames, -1);
    EXPECT_FALSE(o.cardOnDisk);
}

TEST(ParseArgs, EveryOptionReachesItsField) {
    plat::Options o;
    std::string err;
    ASSERT_TRUE(Parse(
        {"--headless", "--windowed", "--offscreen", "--verbose", "--disc", "/d", "--language", "de", "--reset-code",
         "60", "--screenshot-at", "3,10,7", "--screenshot-dir", "/shots", "--quit-after-frames", "5", "--card-on-disk"},
        o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.windowed);
    EXPECT_TRUE(o.offscreen);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.discDir, "/d");
    EXPECT_EQ(o.language, 1);
    EXPECT_EQ(o.resetCode, 60);
    // The frames keep the order they were given in; they are not sorted.
    EXPECT_EQ(o.screenshotFrames, (std::vector<uint64_t>{3, 10, 7}));
    EXPECT_EQ(o.screenshotDir, "/shots");
    EXPECT_EQ(o.quitAfterFrames, 5);
    EXPECT_TRUE(o.cardOnDisk);
}

// Only the value's own text follows the sign, and a space inside it stays, because the whole is
// one argument.
TEST(ParseArgs, ValuesMayFollowAnEqualsSign) {
    plat::Options o;
    std::string err;
    ASSERT_TRUE(Parse({"--disc=/x y", "--language=4", "--screenshot-at=1"}, o, err)) << err;
    EXPECT_EQ(o.discDir, "/x y");
    EXPECT_EQ(o.language, 4);
    EXPECT_EQ(o.screenshotFrames, std::vector<uint64_t>{1});
}

// The numbers 0 to 5 and the codes en, de, fr, es, it, nl name the same languages in that order,
// and DE shows that case does not matter.
TEST(ParseArgs, LanguageTakesANumberOrACode) {
    struct Case {
        const char* value;
        int language;
    };
    const Case cases[] = {{"0", 0},  {"5", 5},  {"en", 0}, {"de", 1}, {"fr", 2},
                          {"es", 3}, {"it", 4}, {"nl", 5}, {"DE", 1}};
    for (const Case& c : cases) {
        plat::Options o;
        std::string err;
        ASSERT_TRUE(Parse({"--language", c.value}, o, err)) << c.value << ": " << err;
        EXPECT_EQ(o.language, c.language) << c.value;
    }
}

// Asking for help makes the parse succeed with the flag set, so a caller must look at the flag as
// well as the result.
TEST(ParseArgs, HelpIsNotAnError) {
    for (const char* h : {"--help", "-h"}) {
        plat::Options o;
        std::string err;
        bool help = false;
        ASSERT_TRUE(Parse({"--windowed", h}, o, err, &help)) << h;
        EXPECT_TRUE(help) << h;
    }
}

TEST(ParseArgs, BadInputIsOneLineOfError) {
    // The rows cover unknown options, stray words, missing or empty values, numbers out of range
    // or with trailing letters, empty list items, a number too long for an integer, and values
    // given to options that take none. Frame numbers start at 1, so 0 is refused, and -1 is
    // refused for the language even though it is the default.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"-x"},
        {"plain"},
        {"--disc"},
        {"--disc", ""},
        {"--language"},
        {"--language", "6"},
        {"--language", "-1"},
        {"--language", "pt"},
        {"--language", "1x"},
        {"--reset-code", "abc"},
        {"--reset-code", "-3"},
        {"--screenshot-at", "0"},
        {"--screenshot-at", "3,,4"},
        {"--screenshot-at", "3,"},
        {"--screenshot-at", "x"},
        {"--screenshot-dir"},
        {"--quit-after-frames", "0"},
        {"--quit-after-frames", "5s"},
        {"--quit-after-frames", "99999999999999999999999"},
        {"--windowed=yes"},
        {"--help=1"},
    };
    for (const auto& args : cases) {
        plat::Options o;
        // A marker that differs from the default, so both a partial write and a reset to defaults
        // would show.
        o.discDir = "untouched";
        std::string err;
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_FALSE(Parse(args, o, err)) << shown;
        EXPECT_FALSE(err.empty()) << shown;
        EXPECT_EQ(err.find('\n'), std::string::npos) << shown;
        EXPECT_EQ(o.discDir, "untouched") << shown << "(a failed parse leaves the options alone)";
    }
}

// The parser still accepts the hidden option, as the test of every option shows; only the usage
// text leaves it out. A new public option needs its name added to this list to be checked.
TEST(ParseArgs, UsageNamesTheOptionsButNotTheHiddenOne) {
    std::string usage = plat::UsageText();
    for (const char* name : {"--windowed", "--disc", "--language", "--verbose", "--screenshot-at", "--screenshot-dir",
                             "--quit-after-frames", "--offscreen", "--headless", "--card-on-disk", "--help"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    EXPECT_EQ(usage.find("--reset-code"), std::string::npos);
}

}  // namespace
