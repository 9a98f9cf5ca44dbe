#pragma once

#include <cstdint>
#include <span>

namespace engine::video {

// Keeps SDL's audio subsystem up. Make it and let it go on the main thread,
// which is the only one that may start and stop SDL's subsystems.
class SoundSystem {
public:
    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

private:
    bool started_;
};

// One clip's line to the default sound device; the system mixes several.
// Opening and closing take time, so they belong on a worker.
class Speaker {
public:
    static constexpr int kRate = 48000;
    struct Sample {
        std::int16_t left, right;
    };

    Speaker();
    // What is still queued is not played.
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    // False on a machine without a sound device.
    bool IsOpen() const { return device_ != 0; }
    void Queue(std::span<const Sample> samples);
    // How long until what is queued next will be heard.
    double QueuedSeconds() const;

private:
    std::uint32_t device_ = 0;
};

}  // namespace engine::video
