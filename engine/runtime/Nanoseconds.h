#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// The frame clock counts whole nanoseconds, so that waits and fixed steps add
// up exactly: two frames of 0.05 s are a wait of 0.1 s.
using Nanoseconds = std::int64_t;

inline constexpr Nanoseconds kEndOfTime = std::numeric_limits<Nanoseconds>::max();

// No length (NaN, negative) is none; one past what the clock counts is its end.
inline Nanoseconds ToNanoseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    const double ns = seconds * 1e9;
    return ns >= 0x1p63 ? kEndOfTime : std::llround(ns);
}

// Both are at least 0, so only the top can be passed.
inline Nanoseconds SaturatingAdd(Nanoseconds a, Nanoseconds b) {
    return a > kEndOfTime - b ? kEndOfTime : a + b;
}

}  // namespace engine
