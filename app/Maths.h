// Small maths helpers shared by every subsystem.
#pragma once

#include <cmath>
#include <type_traits>

// a if a < b, otherwise b (b on a tie).
template <typename T> const T& Minimum(const T& a, const T& b) { return a < b ? a : b; }

// a if a > b, otherwise b (b on a tie).
template <typename T> const T& Maximum(const T& a, const T& b) { return a > b ? a : b; }

template <typename T> T Absolute(const T& a) { return a >= 0 ? a : -a; }

// value brought into [low, high) by whole periods: -1 into [0, 10) is 9, 25 is 5. Runs in
// constant time. An empty range (high <= low) gives low; so does an infinite value.
template <typename T> T WrapToRange(T value, T low, T high) {
    static_assert(std::is_arithmetic_v<T> && std::is_signed_v<T>, "WrapToRange needs a signed type");
    if (low <= value && value < high) return value;
    if (!(low < high)) return low;
    if constexpr (std::is_integral_v<T>) {
        // In a wider type so that neither the period nor the offset overflows.
        long long period = static_cast<long long>(high) - static_cast<long long>(low);
        long long offset = (static_cast<long long>(value) - static_cast<long long>(low)) % period;
        if (offset < 0) offset += period;
        return static_cast<T>(static_cast<long long>(low) + offset);
    } else {
        if (std::isnan(value)) return value;
        if (std::isinf(value)) return low;
        T period = high - low;
        // A few periods out: the same repeated steps as ever, so results near the range keep
        // their rounding. Further out: one division.
        constexpr int kSteps = 16;
        for (int i = 0; i < kSteps; ++i) {
            if (value < low) {
                value += period;
            } else if (value >= high) {
                value -= period;
            } else {
                return value;
            }
        }
        T wrapped = low + std::fmod(value - low, period);
        if (wrapped < low) wrapped += period;
        if (wrapped >= high || wrapped < low) wrapped = low;
        return wrapped;
    }
}

// 0 to n - 1 from the C library's generator (never seeded by the game). 0 when n <= 0.
int Random(int n);
