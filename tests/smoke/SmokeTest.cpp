// The real `moxolar` program: a few frames under SDL's offscreen driver with a screenshot, and
// the one-line errors for bad command lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFiles.h"

namespace {

struct Outcome {
    int status = -1;  // exit status, or -1 when it did not exit by itself
    std::string err;
};

class SmokeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(tmp_.path().empty()); }

    // Runs the program with args, its settings and card kept in the temporary folder, and
    // kills it should it run for more than a minute. signal, when given, is sent after signalAfter.
    Outcome Start(const std::vector<std::string>& args, int signal = 0,
                  std::chrono::milliseconds signalAfter = std::chrono::milliseconds(0)) {
        std::string errPath = tmp_.path() + "/stderr.txt";
        pid_t pid = fork();
        if (pid == 0) {
            int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) dup2(fd, 2);
            setenv("XDG_CONFIG_HOME", (tmp_.path() + "/config").c_str(), 1);
            setenv("XDG_DATA_HOME", (tmp_.path() + "/data").c_str(), 1);
            std::vector<std::string> all = {MOXOLAR_PROGRAM};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(MOXOLAR_PROGRAM, argv.data());
            _exit(127);
        }
        Outcome run;
        if (pid < 0) return run;
        int status = 0;
        const auto started = std::chrono::steady_clock::now();
        auto deadline = started + std::chrono::seconds(60);
        bool signalled = signal == 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (!signalled && std::chrono::steady_clock::now() > started + signalAfter) {
                kill(pid, signal);
                signalled = true;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the program did not end";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
        std::ifstream in(errPath);
        std::stringstream ss;
        ss << in.rdbuf();
        run.err = ss.str();
        return run;
    }

    moxtest::TempDir tmp_;
};

TEST_F(SmokeTest, AFewFramesEndCleanlyWithABlackScreenshot) {
    // The screenshot folder does not exist yet: the program makes it.
    std::string shots = tmp_.path() + "/shots/first";
    Outcome run = Start(
        {"--offscreen", "--windowed", "--screenshot-at", "3", "--screenshot-dir", shots, "--quit-after-frames", "5"});
    EXPECT_EQ(run.status, 0) << run.err;

    std::string png = shots + "/frame-000003.png";
    ASSERT_TRUE(std::filesystem::exists(png)) << run.err;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(moxtest::ReadPng(png, rgba, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The first frames are black: no garbage, no stale colour (a caption may sit on it).
    size_t black = 0, pixels = rgba.size() / 4;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &rgba[i * 4];
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++black;
        EXPECT_EQ(p[3], 255) << "pixel " << i;
        if (p[3] != 255) break;
    }
    EXPECT_GE(black, pixels * 95 / 100) << black << " of " << pixels << " pixels black";
}

TEST_F(SmokeTest, BadCommandLinesAreOneLineAndStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--disc", tmp_.path() + "/no-disc-here"},
        {"--language", "xx"},
        {"--screenshot-at"},
    };
    for (const auto& args : cases) {
        Outcome run = Start(args);
        EXPECT_EQ(run.status, 2) << args[0] << ": " << run.err;
        ASSERT_FALSE(run.err.empty()) << args[0];
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << args[0] << ": exactly one line: " << run.err;
    }
}

TEST_F(SmokeTest, ATerminationSignalEndsAHeadlessRunAsAWindowCloseDoes) {
    for (int sig : {SIGTERM, SIGINT}) {
        // Far more frames than the run gets before the signal: only the signal can end it.
        Outcome run = Start({"--headless", "--quit-after-frames", "100000000"}, sig, std::chrono::milliseconds(1500));
        EXPECT_EQ(run.status, 0) << "signal " << sig << ": " << run.err;
    }
}

TEST_F(SmokeTest, AHeadlessRunReadsTheDiscItIsGivenOrTheBuiltOne) {
    for (const std::vector<std::string>& disc : {std::vector<std::string>{}, {"--disc", MOXOLAR_TEST_DISC_DIR}}) {
        std::vector<std::string> args = {"--headless", "--quit-after-frames", "600"};
        args.insert(args.end(), disc.begin(), disc.end());
        Outcome run = Start(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("cannot"), std::string::npos) << "every file of start-up is found:\n" << run.err;
    }
}

TEST_F(SmokeTest, WithoutADisplayServerItSaysSoAndStops) {
    // No DISPLAY, no WAYLAND_DISPLAY, no driver asked for.
    std::string errPath = tmp_.path() + "/stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 2);
        execl(MOXOLAR_PROGRAM, MOXOLAR_PROGRAM, "--windowed", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(errPath);
    std::string line, rest;
    std::getline(in, line);
    EXPECT_NE(line.find("display"), std::string::npos) << line;
    EXPECT_FALSE(std::getline(in, rest)) << "one line only, not: " << rest;
}

}  // namespace
