#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>

#include "engine/backends/media/Handles.h"

namespace engine::video {

// The packets or frames of one stream on their way from one worker to the
// next. It is bounded in entries and in bytes, so the first runs only so far ahead.
template <class Item>
class StreamQueue {
public:
    struct Entry {
        // None marks the end of a pass through the clip.
        Item item{};
        // Of a frame, or of the end.
        double time = 0;
    };

    explicit StreamQueue(std::size_t mostEntries) : mostEntries_(mostEntries) {}

    // Once the queue is full, waits until it is half empty: work done in
    // bursts costs fewer wake-ups and finds its caches warm.
    void Push(Entry entry, std::stop_token stop) {
        std::unique_lock lock(mutex_);
        const bool full = entries_.size() >= mostEntries_ || bytes_ >= kMostBytes;
        if (full && !changed_.wait(lock, stop, [this] { return IsRunningLow(); })) return;
        bytes_ += BytesOf(entry.item.get());
        entries_.push_back(std::move(entry));
        changed_.notify_all();
    }

    // Nothing more will come, for this reason.
    void Fail(std::string reason) {
        std::lock_guard lock(mutex_);
        failure_ = std::move(reason);
        changed_.notify_all();
    }

    // Waits for an entry; nothing when the work is cancelled. A failure is
    // thrown in its turn, after all that was pushed before it.
    std::optional<Entry> Pop(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, stop, [this] { return !entries_.empty() || failure_; });
        if (stop.stop_requested()) return std::nullopt;
        if (entries_.empty()) throw std::runtime_error(*failure_);
        Entry entry = std::move(entries_.front());
        entries_.pop_front();
        bytes_ -= BytesOf(entry.item.get());
        if (IsRunningLow()) changed_.notify_all();
        return entry;
    }

private:
    static constexpr std::size_t kMostBytes = 32 << 20;

    static std::size_t BytesOf(const AVPacket* packet) { return packet ? packet->size : 0; }
    static std::size_t BytesOf(const AVFrame* frame) {
        std::size_t bytes = 0;
        for (int i = 0; frame && i < AV_NUM_DATA_POINTERS && frame->buf[i]; ++i)
            bytes += frame->buf[i]->size;
        return bytes;
    }

    bool IsRunningLow() const {
        return entries_.size() <= mostEntries_ / 2 && bytes_ <= kMostBytes / 2;
    }

    const std::size_t mostEntries_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Entry> entries_;
    std::size_t bytes_ = 0;
    std::optional<std::string> failure_;
};

using PacketQueue = StreamQueue<media::Packet>;
using FrameQueue = StreamQueue<media::Frame>;

}  // namespace engine::video
