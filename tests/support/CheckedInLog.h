// A test's log compared with the one checked in beside it; MOXOLAR_WRITE_LOGS=1 rewrites that file.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace moxtest {

// relativePath is from the source folder, for example "tests/cube/CubeScript.log".
inline void ExpectCheckedInLog(const std::string& log, const std::string& relativePath) {
    const std::string path = std::string(MOXOLAR_SOURCE_DIR) + "/" + relativePath;
    const char* write = std::getenv("MOXOLAR_WRITE_LOGS");
    if (write != nullptr && std::string(write) == "1") {
        std::ofstream(path) << log;
        GTEST_SKIP() << "log written to " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(log, expected.str());
}

}  // namespace moxtest
