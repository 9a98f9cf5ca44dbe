#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/backends/media/Handles.h"

namespace engine::video {

// What has been read of one stream and not yet decoded. It is bounded in
// entries and in bytes, so the reader runs only so far ahead.
class PacketQueue {
public:
    struct Entry {
        // None marks the end of a pass through the clip, at `endTime`.
        media::Packet packet{};
        double endTime = 0;
    };

    explicit PacketQueue(std::size_t mostEntries) : mostEntries_(mostEntries) {}

    // Once the queue is full, waits until it is half empty: the reader works in bursts.
    void Push(Entry entry, std::stop_token stop);
    // Nothing more will come, for this reason.
    void Fail(std::string reason);
    // Waits for an entry; nothing when the work is cancelled. The reader's
    // failure is thrown in its turn, after all that was read before it.
    std::optional<Entry> Pop(std::stop_token stop);

private:
    bool IsRunningLow() const;

    const std::size_t mostEntries_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Entry> entries_;
    std::size_t bytes_ = 0;
    std::optional<std::string> failure_;
};

}  // namespace engine::video
