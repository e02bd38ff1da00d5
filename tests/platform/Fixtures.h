// Shared helpers of the platform tests: a headless or an off-screen real platform per test,
// and temporary folders.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/console.h"
#include "platform/disc.h"
#include "platform/platform.h"

namespace plattest {

// A fresh temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "moxolar-test-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        if (made) path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path p = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

private:
    std::string path_;
};

inline plat::Options HeadlessOptions() {
    plat::Options o;
    o.headless = true;
    return o;
}

inline plat::Options OffscreenOptions() {
    plat::Options o;
    o.offscreen = true;
    o.windowed = true;
    return o;
}

// Once the window was closed, a system reset ends the program instead of restarting it (the
// platform is shut down on the way, as main does).
inline void ExpectAResetEndsTheProgram(const char* why) {
    plat::SystemReset(0, false);
    plat::Shutdown();
    char arg0[] = "moxolar";
    char* argv[] = {arg0, nullptr};
    EXPECT_EQ(plat::FinishReset(1, argv), 0) << why;
}

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::MemoryDiscClear();
        std::string err;
        ASSERT_TRUE(plat::Init(HeadlessOptions(), err)) << err;
    }
    void TearDown() override { plat::Shutdown(); }
};

}  // namespace plattest
