// A headless platform for each test: fake clock at 0, empty memory disc, no pads.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/disc.h"
#include "platform/platform.h"

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::Options options;
        options.headless = true;
        std::string err;
        ASSERT_TRUE(plat::Init(options, err)) << err;
        plat::MemoryDiscClear();
    }
    void TearDown() override {
        plat::MemoryDiscClear();
        plat::Shutdown();
    }
};
