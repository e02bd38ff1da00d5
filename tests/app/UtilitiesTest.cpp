/*
 * Checks the small helpers for timing, arithmetic and memory alignment, mostly at their edges. The
 * timer tests drive one object through set, advance, reset and finish, and read its state after
 * the steps. The wrapping tests use a table of integers, then compare floats with a plain loop
 * near the range and check only the bounds far from it. The alignment tests compare addresses
 * within a buffer, then allocate real blocks and write to both ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "app/AlignedMemoryBlock.h"
#include "app/Maths.h"
#include "app/Timer.h"

namespace {

TEST(Timer, CountsToItsDurationAndStops) {
    Timer t;
    EXPECT_FLOAT_EQ(t.GetDuration(), 1.0f);
    EXPECT_FALSE(t.IsFinished());
    t.Set(2.0f);
    t.Advance(0.5f);
    // 0.5 of 2.0 seconds gives 0.25.
    EXPECT_FLOAT_EQ(t.AsFraction(), 0.25f);
    EXPECT_FALSE(t.IsFinished());
    // The sum would be 5.5, but the elapsed time stops at the duration of 2.
    t.Advance(5.0f);
    EXPECT_EQ(t.AsFraction(), 1.0f);  // never past the end
    EXPECT_EQ(t.GetElapsed(), 2.0f);
    EXPECT_TRUE(t.IsFinished());
    t.Reset();
    EXPECT_EQ(t.AsFraction(), 0.0f);
    t.SetFinished();
    EXPECT_TRUE(t.IsFinished());
    EXPECT_EQ(t.AsFraction(), 1.0f);
}

TEST(Timer, ZeroOrNegativeLengthIsFinishedAtOnce) {
    for (float d : {0.0f, -1.0f}) {
        Timer t;
        t.Set(d);
        EXPECT_TRUE(t.IsFinished()) << d;
        EXPECT_EQ(t.AsFraction(), 1.0f) << d;  // no 0/0
        t.Advance(0.1f);
        EXPECT_TRUE(t.IsFinished()) << d;
        EXPECT_EQ(t.AsFraction(), 1.0f) << d;
    }
}

TEST(Maths, MinimumAndMaximumReturnTheSecondOnATie) {
    int a = 3, b = 3;
    // Values cannot tell a from b here, so the addresses are compared; this needs functions that
    // return references.
    EXPECT_EQ(&Minimum(a, b), &b);
    EXPECT_EQ(&Maximum(a, b), &b);
    int lo = 1, hi = 2;
    EXPECT_EQ(&Minimum(lo, hi), &lo);
    EXPECT_EQ(&Minimum(hi, lo), &lo);
    EXPECT_EQ(&Maximum(lo, hi), &hi);
    EXPECT_EQ(&Maximum(hi, lo), &hi);
    float f = -1.5f, g = 0.25f;
    EXPECT_EQ(Maximum(f, g), 0.25f);
    EXPECT_EQ(Absolute(f), 1.5f);
    EXPECT_EQ(Absolute(-7), 7);
    EXPECT_EQ(Absolute(0.0f), 0.0f);
}

TEST(Maths, WrapToRangeIntegers) {
    struct Case {
        int value, low, high, wrapped;
    } cases[] = {
        {-1, 0, 10, 9},
        {10, 0, 10, 0},
        {25, 0, 10, 5},
        {5, 0, 10, 5},
        {-10, 0, 10, 0},
        {-11, 0, 10, 9},
        {7, 3, 5, 3},
        {2, 3, 5, 4},
        {-7, -5, -2, -4},
        {0, 0, 1, 0},
        {INT32_MAX, 0, 10, INT32_MAX % 10},
        {INT32_MIN, 0, 10, 2},  // -2147483648 = -214748365*10 + 2
        {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
        // An empty range gives its low end instead of looping for ever.
        {5, 3, 3, 3},
        {5, 4, 2, 4},
    };
    // The high end is excluded: 7 in [3,5) is 4 above the low end, two whole periods of 2, and so
    // gives 3. Below the range, -7 in [-5,-2) gains one period of 3 and gives -4.
    for (const Case& c : cases) {
        EXPECT_EQ(WrapToRange(c.value, c.low, c.high), c.wrapped)
            << c.value << " in [" << c.low << "," << c.high << ")";
    }
}

// The loop the wrap replaces, for values a few periods out.
float LoopWrap(float value, float low, float high) {
    // A value already in range comes back unchanged, with no rounding from added periods.
    if (low <= value && value < high) return value;
    float period = high - low;
    while (value < low) value += period;
    while (value >= high) value -= period;
    return value;
}

TEST(Maths, WrapToRangeFloatsMatchTheLoopNearTheRange) {
    const float lows[] = {0.0f, -180.0f, 0.1f};
    const float highs[] = {360.0f, 180.0f, 0.7f};
    for (int r = 0; r < 3; ++r) {
        float low = lows[r], high = highs[r], period = high - low;
        for (float k = -12.0f; k <= 12.0f; k += 0.37f) {
            float v = low + k * period;
            // Exact equality, so the wrap must round as the loop does and not merely come close.
            EXPECT_EQ(WrapToRange(v, low, high), LoopWrap(v, low, high)) << v;
        }
    }
}

TEST(Maths, WrapToRangeFloatsFarOutsideStayInRange) {
    for (float v : {1e9f, -1e9f, 3.4e38f, -3.4e38f, 12345.678f}) {
        float w = WrapToRange(v, 0.0f, 360.0f);
        EXPECT_GE(w, 0.0f) << v;
        // The bound is strict: adding the period to a tiny negative remainder can round to exactly
        // 360.
        EXPECT_LT(w, 360.0f) << v;
    }
    // 3690 less ten periods is 90; below, -3690 plus eleven periods is 270.
    EXPECT_NEAR(WrapToRange(3600.0f + 90.0f, 0.0f, 360.0f), 90.0f, 1e-3f);
    EXPECT_NEAR(WrapToRange(-3600.0f - 90.0f, 0.0f, 360.0f), 270.0f, 1e-3f);
    EXPECT_EQ(WrapToRange(5.0f, 1.0f, 1.0f), 1.0f);
    // Infinity has no remainder, so the low end is the expected result for either sign.
    EXPECT_EQ(WrapToRange(std::numeric_limits<float>::infinity(), 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(WrapToRange(-std::numeric_limits<float>::infinity(), 0.0f, 1.0f), 0.0f);
}

TEST(Maths, RandomStaysInItsRange) {
    // A fixed seed repeats the same draws on each run with the same library.
    std::srand(7);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(Random(1), 0);
        int r = Random(6);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 6);
    }
    EXPECT_EQ(Random(0), 0);
}

TEST(AlignedMemoryBlock, AlignsUpwardsAndKeepsAlignedAddresses) {
    // The buffer's own alignment makes offsets from it match address remainders, so the results
    // can be written as offsets.
    alignas(64) static char buffer[256];
    EXPECT_EQ(FirstAlignedMemoryPosition(buffer, 32), buffer);
    EXPECT_EQ(FirstAlignedMemoryPosition(buffer + 1, 32), buffer + 32);
    EXPECT_EQ(FirstAlignedMemoryPosition(buffer + 31, 32), buffer + 32);
    EXPECT_EQ(FirstAlignedMemoryPosition(buffer + 33, 32), buffer + 64);
    // The mask clears the low five bits, which takes offset 63 down to 32.
    EXPECT_EQ(Mask(buffer + 63, ~uintptr_t(31)), buffer + 32);

    // The high bits of a 64-bit address survive.
    void* high = reinterpret_cast<void*>(uintptr_t(0x7ffe12345671));
    // Adding 31 to the low byte 0x71 gives 0x90, and clearing five bits leaves 0x80. The address
    // is only computed with, never read.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(FirstAlignedMemoryPosition(high, 32)), uintptr_t(0x7ffe12345680));

    for (int alignment : {1, 8, 32, 4096}) {
        AlignedMemoryBlock block(alignment, 40960);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block.Pointer()) % alignment, 0u) << alignment;
        EXPECT_EQ(block.Size(), 40960);
        block.Pointer()[0] = 1;  // the whole usable range lies inside the allocation (ASan)
        block.Pointer()[40959] = 2;
    }
    // Checked while compiling, so a copyable block stops the build instead of failing a test.
    static_assert(!std::is_copy_constructible_v<AlignedMemoryBlock>);
    static_assert(!std::is_copy_assignable_v<AlignedMemoryBlock>);
}

}  // namespace
