// Tests that draw through the GL renderer under SDL's offscreen driver, over the built disc (the
// test program passes DISC to moxolar_test) or one of their own.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/disc.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "tests/support/Prerequisites.h"

namespace moxtest {

// Starts the real platform under the offscreen driver on the disc in discDir (in place of any
// platform already started) and opens a window titled title, which stays open. Without a GL
// context, or with any of discFiles missing, the test is skipped on a developer's machine and
// fails in CI: the caller checks Stopped() afterwards.
inline void StartOffscreenGl(const char* title, const std::string& discDir,
                             std::initializer_list<const char*> discFiles) {
    plat::Options o;
    o.offscreen = true;
    o.windowed = true;
    o.discDir = discDir;
    std::string err;
    MOXOLAR_REQUIRE(plat::Init(o, err), "no platform: " << err);
    MOXOLAR_REQUIRE(plat::DisplayOpen(title) && plat::DisplayHasGL(), "no GL context under the offscreen driver");
    for (const char* file : discFiles)
        MOXOLAR_REQUIRE(plat::DiscFileExists(file), "the disc in " << discDir << " lacks " << file);
}

#ifdef MOXOLAR_TEST_DISC_DIR
// The same on the built disc.
inline void StartOffscreenGl(const char* title, std::initializer_list<const char*> discFiles) {
    StartOffscreenGl(title, MOXOLAR_TEST_DISC_DIR, discFiles);
}
#endif

inline bool Stopped() { return ::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure(); }

}  // namespace moxtest
