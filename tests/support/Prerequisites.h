// What a test needs from the machine or the build (the built disc, a GL context under the
// offscreen driver): without it a developer's run skips the test and says why, but CI (CI set in
// the environment) fails it, so a missing disc or GL never passes there as a skip.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace moxtest {

inline bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "0" && std::string(ci) != "false";
}

}  // namespace moxtest

// In a test body, SetUp or any function returning void: stops the test unless condition holds.
#define MOXOLAR_REQUIRE(condition, why)            \
    do {                                           \
        if (!(condition)) {                        \
            if (::moxtest::InCi()) {               \
                FAIL() << "needed in CI: " << why; \
            } else {                               \
                GTEST_SKIP() << why;               \
            }                                      \
        }                                          \
    } while (0)
