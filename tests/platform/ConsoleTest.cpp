// Console settings: the language from the locale, the EuRGB60 setting kept across runs, the
// reset code and the restart.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "platform/console.h"
#include "platform/src/internal.h"
#include "platform/testing/console.h"

namespace {

// Sets (or, for null, unsets) environment variables for one test and restores them after.
class Env {
public:
    // The old value is copied into a string before setenv or unsetenv runs, because the pointer
    // from getenv may not stay valid after a change. Every call adds a record, even for a name set
    // before. The new value only has to live for the call, since setenv copies it; that is why
    // tests may pass the c_str() of a temporary.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? old : "", old != nullptr});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Restoring runs from the newest record to the oldest. When a test sets one name twice, as the
    // folder test does with HOME, the second record holds the test's own first value and the first
    // record holds the real one, which must be written last.
    ~Env() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }

private:
    // A variable that was absent and one that was empty both save an empty value; had tells them
    // apart, so an absent one is removed again and not left behind as an empty string.
    struct Saved {
        std::string name, value;
        bool had;
    };
    std::vector<Saved> saved_;
};

// Runs one whole start and stop, so the environment must be ready before the call. The check on
// Init is EXPECT and not ASSERT because ASSERT returns without a value, which a function returning
// int can't do.
int LanguageAtStart(const plat::Options& o) {
    std::string err;
    EXPECT_TRUE(plat::Init(o, err)) << err;
    int language = plat::ConsoleLanguage();
    plat::Shutdown();
    return language;
}

TEST(ConsoleLanguage, ComesFromTheDesktopLocale) {
    // In the three variables null means unset, while "" means set but empty.
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int language;
    };
    // The region, encoding and modifier don't matter: fr_CA gives 2 and it_IT@euro gives 4. "dexx"
    // gives 0, so a name that merely begins with a known code isn't enough. LC_ALL beats
    // LC_MESSAGES, which beats LANG; the last row shows that empty values are passed over like
    // unset ones, so LANG decides and gives 2.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", 1},
        {nullptr, nullptr, "fr_CA.UTF-8", 2},
        {nullptr, nullptr, "es_ES", 3},
        {nullptr, nullptr, "it_IT@euro", 4},
        {nullptr, nullptr, "nl_BE.UTF-8", 5},
        {nullptr, nullptr, "en_GB.UTF-8", 0},
        {nullptr, nullptr, "pt_BR.UTF-8", 0},
        {nullptr, nullptr, "C", 0},
        {nullptr, nullptr, "C.UTF-8", 0},
        {nullptr, nullptr, "POSIX", 0},
        {nullptr, nullptr, "dexx", 0},
        {nullptr, nullptr, nullptr, 0},
        {nullptr, "it_IT.UTF-8", "de_DE.UTF-8", 4},
        {"es_ES.UTF-8", "it_IT.UTF-8", "de_DE.UTF-8", 3},
        {"", "", "fr_FR", 2},
    };
    for (const Case& c : cases) {
        // Built inside the loop, so each case's variables are put back before the next case saves
        // them.
        Env env;
        env.Set("LC_ALL", c.lcAll);
        env.Set("LC_MESSAGES", c.lcMessages);
        env.Set("LANG", c.lang);
        // The offscreen options are used here because a headless start doesn't look at the locale.
        EXPECT_EQ(LanguageAtStart(plattest::OffscreenOptions()), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(ConsoleLanguage, TheOptionWinsAndHeadlessIgnoresTheLocale) {
    Env env;
    env.Set("LC_ALL", "de_DE.UTF-8");
    plat::Options o = plattest::OffscreenOptions();
    // The locale above would give 1, so getting 2 can only come from the option.
    o.language = 2;
    EXPECT_EQ(LanguageAtStart(o), 2);
    // LC_ALL is still de_DE here, yet the result is 0 and not 1.
    EXPECT_EQ(LanguageAtStart(plattest::HeadlessOptions()), 0) << "tests see the same language everywhere";
    o = plattest::HeadlessOptions();
    o.language = 4;
    EXPECT_EQ(LanguageAtStart(o), 4);
    std::string err;
    ASSERT_TRUE(plat::Init(plattest::HeadlessOptions(), err));
    plat::testing::SetConsoleLanguage(5);
    EXPECT_EQ(plat::ConsoleLanguage(), 5);
    // A number outside the known languages leaves the previous choice, 5, in place instead of
    // falling back to 0.
    plat::testing::SetConsoleLanguage(9);
    EXPECT_EQ(plat::ConsoleLanguage(), 5) << "not a console language";
    plat::Shutdown();
}

TEST(ConsoleSettings, EuRgb60IsKeptInTheConfigFolder) {
    moxtest::TempDir tmp;
    Env env;
    // The config folder isn't made by the test, so keeping the setting also depends on the folders
    // being created when it is written.
    env.Set("XDG_CONFIG_HOME", (tmp.path() + "/config").c_str());
    // Asked before any Init: the path follows from the environment alone.
    EXPECT_EQ(plat::ConsoleSettingsPath(), tmp.path() + "/config/moxolar/console.cfg");
    std::string err;
    ASSERT_TRUE(plat::Init(plattest::OffscreenOptions(), err)) << err;
    EXPECT_FALSE(plat::ConsoleEuRgb60()) << "off until set";
    plat::SetConsoleEuRgb60(true);
    plat::Shutdown();

    // A fresh start must read the value from the file, since the run that set it has been shut
    // down. Setting false next and starting a third time shows that an "off" is stored too, and
    // that the file doesn't just stay at its first value.
    ASSERT_TRUE(plat::Init(plattest::OffscreenOptions(), err)) << err;
    EXPECT_TRUE(plat::ConsoleEuRgb60()) << "remembered by the next run";
    plat::SetConsoleEuRgb60(false);
    plat::Shutdown();
    ASSERT_TRUE(plat::Init(plattest::OffscreenOptions(), err)) << err;
    EXPECT_FALSE(plat::ConsoleEuRgb60());
    plat::Shutdown();

    // Headless runs neither read nor write it.
    std::ofstream(plat::ConsoleSettingsPath()) << "eurgb60=1\n";
    // The stream above is a temporary that closes at the end of its statement, so the line is on
    // disk before this start. The file says 1, so false here shows that it wasn't read; the line
    // read back at the end shows that it wasn't written.
    ASSERT_TRUE(plat::Init(plattest::HeadlessOptions(), err));
    EXPECT_FALSE(plat::ConsoleEuRgb60());
    plat::SetConsoleEuRgb60(false);
    plat::Shutdown();
    std::ifstream in(plat::ConsoleSettingsPath());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "eurgb60=1");
}

// What the real console reads from each kind of settings file. A device or a FIFO would spin or
// block the start for ever; a line too long for the reader is dropped whole, never read as a
// second line; a file larger than a few KB is not read at all.
TEST(ConsoleSettings, OnlyASmallRegularFileIsReadAndLongLinesAreDroppedWhole) {
    enum class Kind { Text, LinkToDevZero, Fifo };
    struct Case {
        const char* name;
        Kind kind;
        std::string text;
        bool euRgb60;
    };
    // The longest line the reader accepts has 255 characters, not counting the line feed. Put
    // before a setting, these blanks make a line of 255 + 9 = 264. A reader that cut it after 255
    // would take the rest, "eurgb60=1", for a line of its own and wrongly give true.
    const std::string blanks(255, ' ');
    // longest_line_kept has 9 + 246 = 255 characters and counts, while the line of 300 is dropped
    // without harming the good one before it. larger_than_4_KB has 10 + 5000 = 5010 bytes and is
    // refused although its first line is good. In rows expecting false for a refused file, false
    // is simply the default.
    const Case cases[] = {
        {"plain", Kind::Text, "eurgb60=1\n", true},
        {"crlf_and_trailing_blanks", Kind::Text, "eurgb60=1  \r\n", true},
        {"no_final_newline", Kind::Text, "eurgb60=0\neurgb60=1", true},
        {"last_line_counts", Kind::Text, "eurgb60=1\neurgb60=0\n", false},
        {"tail_of_a_long_line", Kind::Text, blanks + "eurgb60=1\n", false},
        {"long_line_beside_a_good_one", Kind::Text, "eurgb60=1\n" + std::string(300, 'x') + "\n", true},
        {"longest_line_kept", Kind::Text, "eurgb60=1" + std::string(255 - 9, ' ') + "\n", true},
        {"larger_than_4_KB", Kind::Text, "eurgb60=1\n" + std::string(5000, '#'), false},
        {"link_to_dev_zero", Kind::LinkToDevZero, "", false},
        {"fifo", Kind::Fifo, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        moxtest::TempDir tmp;
        Env env;
        env.Set("XDG_CONFIG_HOME", tmp.path().c_str());
        // The file has to be in place before Init reads it, so the test makes the folder itself.
        ASSERT_TRUE(plat::MakeFolders(plat::UserConfigFolder()));
        const std::string path = plat::ConsoleSettingsPath();
        // Binary mode keeps the bytes as given, which the \r\n case depends on.
        if (c.kind == Kind::Text) std::ofstream(path, std::ios::binary) << c.text;
        // /dev/zero gives zero bytes without end and never a line feed, so a reader following the
        // link would find neither the end of the line nor of the file.
        if (c.kind == Kind::LinkToDevZero) std::filesystem::create_symlink("/dev/zero", path);
        // Nothing ever opens the writing end, so a plain blocking open would hang the test here
        // instead of failing it.
        if (c.kind == Kind::Fifo) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        }
        std::string err;
        ASSERT_TRUE(plat::Init(plattest::OffscreenOptions(), err)) << err;
        EXPECT_EQ(plat::ConsoleEuRgb60(), c.euRgb60);
        plat::Shutdown();
    }
}

TEST(ConsoleSettings, TheWriteNeverFollowsALinkPlantedBesideTheFile) {
    moxtest::TempDir tmp;
    Env env;
    env.Set("XDG_CONFIG_HOME", tmp.path().c_str());
    ASSERT_TRUE(plat::MakeFolders(plat::UserConfigFolder()));
    const std::string path = plat::ConsoleSettingsPath();
    // All three planted links point at this file. A write that opened one of those names and
    // followed it would replace "precious".
    const std::string victim = tmp.Write("victim.txt", "precious");
    // The names an ordinary write would go through on its way to console.cfg.
    for (const char* name : {"console.cfg.new", "console.cfg.tmp", ".console.cfg"})
        std::filesystem::create_symlink(victim, plat::UserConfigFolder() + "/" + name);
    std::string err;
    ASSERT_TRUE(plat::Init(plattest::OffscreenOptions(), err)) << err;
    plat::SetConsoleEuRgb60(true);
    plat::Shutdown();

    std::ifstream v(victim);
    std::string kept((std::istreambuf_iterator<char>(v)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "precious");
    // is_symlink looks at the entry itself and not at its target, so this also catches a planted
    // link that was renamed to console.cfg.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "eurgb60=1");
    // Nothing is left behind but the file and the planted links.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(plat::UserConfigFolder())) {
        ++entries;
        EXPECT_TRUE(e.path() == path || e.is_symlink()) << e.path();
    }
    // One settings file and three links. The count also shows that the links are still there,
    // which the loop alone wouldn't.
    EXPECT_EQ(entries, 4);
}

// Only the environment is used, without Init, so /home/player needn't exist.
TEST(ConsoleSettings, FoldersFollowXdgWithHomeFallbacks) {
    Env env;
    env.Set("HOME", "/home/player");
    env.Set("XDG_CONFIG_HOME", nullptr);
    env.Set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(plat::UserConfigFolder(), "/home/player/.config/moxolar");
    EXPECT_EQ(plat::UserDataFolder(), "/home/player/.local/share/moxolar");
    // The XDG rules allow only absolute paths, so a relative one counts as unset and the HOME
    // fallback is used again.
    env.Set("XDG_CONFIG_HOME", "relative/is/ignored");
    env.Set("XDG_DATA_HOME", "/data");
    EXPECT_EQ(plat::UserConfigFolder(), "/home/player/.config/moxolar");
    EXPECT_EQ(plat::UserDataFolder(), "/data/moxolar");
    env.Set("HOME", nullptr);
    env.Set("XDG_CONFIG_HOME", nullptr);
    // With neither variable there is no base to build on; the result is empty rather than a path
    // such as "/.config/moxolar" at the root.
    EXPECT_EQ(plat::UserConfigFolder(), "");
}

TEST(ConsoleSettings, AnUnwritableFolderIsReportedNotFatal) {
    Env env;
    // New folders can't be made in /proc, not even by root, so the write fails whoever runs the
    // tests.
    env.Set("XDG_CONFIG_HOME", "/proc/moxolar-cannot-write-here");
    std::string err;
    ASSERT_TRUE(plat::Init(plattest::OffscreenOptions(), err)) << err;
    // Capturing begins after Init, so only a message from the setter itself can satisfy the check.
    testing::internal::CaptureStderr();
    plat::SetConsoleEuRgb60(true);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_TRUE(plat::ConsoleEuRgb60()) << "still on for this run";
    plat::Shutdown();
}

TEST(ConsoleReset, TheResetCodeReachesTheRestartedProgram) {
    plat::Options o = plattest::HeadlessOptions();
    // The code that came in, 60, and the one asked for, 50, differ so that a mix-up of the two
    // would show.
    o.resetCode = 60;
    std::string err;
    ASSERT_TRUE(plat::Init(o, err));
    EXPECT_EQ(plat::ResetCodeAtStart(), 60);
    EXPECT_FALSE(plat::testing::SystemResetRequested());
    plat::SystemReset(50, false);
    EXPECT_TRUE(plat::testing::SystemResetRequested());
    EXPECT_EQ(plat::testing::SystemResetCode(), 50);
    EXPECT_FALSE(plat::testing::SystemResetToMenu());
    plat::Shutdown();

    // Arrays rather than literals, because argv holds pointers to writable char. Both spellings of
    // the old option are present: two separate words and one word with an equals sign.
    char a0[] = "/usr/games/moxolar", a1[] = "--windowed", a2[] = "--reset-code", a3[] = "60", a4[] = "--reset-code=3",
         a5[] = "--language", a6[] = "de";
    char* argv[] = {a0, a1, a2, a3, a4, a5, a6, nullptr};
    // The count 7 leaves out the closing null. "--reset-code 60" and "--reset-code=3" are both
    // dropped, four words stay in order and the new pair goes at the end, giving six.
    EXPECT_EQ(plat::detail::RestartArguments(7, argv, 50),
              (std::vector<std::string>{"/usr/games/moxolar", "--windowed", "--language", "de", "--reset-code", "50"}));
    EXPECT_EQ(plat::FinishReset(7, argv), 0) << "headless only records the reset";

    // An option's value is kept whatever it says, even when it reads like --reset-code, and the
    // restarted program parses the same options again.
    for (const char* option : {"--disc", "--language", "--screenshot-at", "--screenshot-dir", "--quit-after-frames",
                               "--pad-script", "--record-audio"}) {
        char b0[] = "moxolar", b2[] = "--reset-code", b3[] = "--windowed";
        std::string opt = option;
        // Here b2 is the value of the option before it. A filter that only looked for the word
        // would remove it and take --windowed along as its number, leaving the option without a
        // value.
        char* args[] = {b0, opt.data(), b2, b3, nullptr};
        EXPECT_EQ(plat::detail::RestartArguments(4, args, 9),
                  (std::vector<std::string>{"moxolar", option, "--reset-code", "--windowed", "--reset-code", "9"}))
            << option;
    }
    // The first --reset-code is the folder name for --screenshot-dir and the second is the real
    // option with value 4. Only the second pair may be replaced, so the new line still has five
    // words and ends in 9.
    char c0[] = "moxolar", c1[] = "--screenshot-dir", c2[] = "--reset-code", c3[] = "--reset-code", c4[] = "4";
    char* shots[] = {c0, c1, c2, c3, c4, nullptr};
    std::vector<std::string> again = plat::detail::RestartArguments(5, shots, 9);
    std::vector<char*> again_argv;
    // The pointers lead into the strings of again, which therefore mustn't change or go away
    // before the parse is done.
    for (std::string& a : again) again_argv.push_back(a.data());
    plat::Options parsed;
    std::string parseErr;
    ASSERT_TRUE(plat::ParseArgs(static_cast<int>(again_argv.size()), again_argv.data(), parsed, parseErr)) << parseErr;
    EXPECT_EQ(parsed.screenshotDir, "--reset-code");
    EXPECT_EQ(parsed.resetCode, 9);
}

// The helper program RestartProbe.cpp asks for a reset with code 60 and writes the command line
// the restarted program got.
TEST(ConsoleReset, RestartsTheProgramWithTheResetCode) {
    moxtest::TempDir tmp;
    std::string out = tmp.path() + "/cmdline";
    pid_t pid = fork();
    if (pid == 0) {
        // Set in the child only, so the test's own environment needs no restoring; the variable is
        // passed on through execv.
        setenv("MOXOLAR_RESTART_PROBE_OUT", out.c_str(), 1);
        char a0[] = MOXOLAR_RESTART_PROBE, a1[] = "--windowed", a2[] = "--reset-code", a3[] = "7";
        char* argv[] = {a0, a1, a2, a3, nullptr};
        execv(a0, argv);
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, and 127 then fails the exit status check below.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    // Waits for the forked process alone. The file is read straight afterwards, so the restarted
    // program must have written it by the time that process ends.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(out, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string program = MOXOLAR_RESTART_PROBE;
    // The arguments are separated by zero bytes, so the length must be given: 1 + 10 + 1 + 12 + 1
    // = 25 for the first piece and 3 for the second make 28. The literal is split because "\060"
    // in one piece would be read as a single octal character.
    EXPECT_EQ(ss.str(), program + std::string("\0--windowed\0--reset-code\0"
                                              "60\0",
                                              28))
        << "the same program and options, with the new reset code";
}

TEST(ConsoleReset, NoResetOrAResetToTheMenuEndsTheProgram) {
    std::string err;
    char arg0[] = "moxolar";
    char* argv[] = {arg0, nullptr};
    ASSERT_TRUE(plat::Init(plattest::OffscreenOptions(), err)) << err;
    plat::Shutdown();
    // Without a request FinishReset hands back 0 and returns to its caller.
    EXPECT_EQ(plat::FinishReset(1, argv), 0);
    ASSERT_TRUE(plat::Init(plattest::OffscreenOptions(), err)) << err;
    // The first argument is the code and the second asks for the menu. If the later request with
    // false replaced this one, the flag checked below would be lost.
    plat::SystemReset(0, true);
    EXPECT_TRUE(plat::testing::SystemResetToMenu());
    // The orderly end asks for its own reset afterwards: the first request stands.
    plat::SystemReset(0, false);
    EXPECT_TRUE(plat::testing::SystemResetToMenu());
    plat::Shutdown();
    EXPECT_EQ(plat::FinishReset(1, argv), 0);
}

TEST(ConsoleReset, TheHeadlessResetButtonIsSettable) {
    std::string err;
    ASSERT_TRUE(plat::Init(plattest::HeadlessOptions(), err));
    EXPECT_FALSE(plat::ResetButtonDown());
    plat::testing::SetResetButtonDown(true);
    EXPECT_TRUE(plat::ResetButtonDown());
    plat::testing::SetResetButtonDown(false);
    EXPECT_FALSE(plat::ResetButtonDown());
    // Replaces the code for the running platform, so a test can act as a restarted program without
    // going through the options.
    plat::testing::SetResetCodeAtStart(50);
    EXPECT_EQ(plat::ResetCodeAtStart(), 50);
    plat::Shutdown();
}

}  // namespace
