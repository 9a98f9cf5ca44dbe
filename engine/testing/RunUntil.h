#pragma once

#include <chrono>
#include <thread>

#include "engine/runtime/Runtime.h"

namespace engine::testkit {

// Only keeps a broken run from hanging; no test should come near it.
inline constexpr std::chrono::seconds kPatience{60};

// Waits for another thread or process: true as soon as `done` is.
template <class F>
[[nodiscard]] bool Eventually(F done) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The same while frames run, each as long as the time that really passed: for
// tests of the real backends.
template <class F>
[[nodiscard]] bool RunUntil(Runtime& runtime, F done) {
    auto last = std::chrono::steady_clock::now();
    return done() || Eventually([&] {
               const auto now = std::chrono::steady_clock::now();
               runtime.RunFrame(std::chrono::duration<double>(now - last).count());
               last = now;
               return done();
           });
}

}  // namespace engine::testkit
