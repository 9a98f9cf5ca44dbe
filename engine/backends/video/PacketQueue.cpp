/*
 * Passes entries between threads under one mutex, with one condition variable for both sides. A
 * writer that finds the queue full sleeps until entries and bytes are both down to half, and a
 * stop request ends either side's wait.
 */
#include "engine/backends/video/PacketQueue.h"

#include <stdexcept>
#include <utility>

namespace engine::video {

namespace {
constexpr std::size_t kMostBytes = 32 << 20;

std::size_t BytesOf(const PacketQueue::Entry& entry) {
    return entry.packet ? std::size_t(entry.packet->size) : 0;
}
}  // namespace

void PacketQueue::Push(Entry entry, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    const bool full = entries_.size() >= mostEntries_ || bytes_ >= kMostBytes;
    // On a stop the entry is dropped, unless the queue has run low by then.
    if (full && !changed_.wait(lock, stop, [this] { return IsRunningLow(); })) return;
    bytes_ += BytesOf(entry);
    entries_.push_back(std::move(entry));
    changed_.notify_all();
}

void PacketQueue::Fail(std::string reason) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(reason);
    changed_.notify_all();
}

std::optional<PacketQueue::Entry> PacketQueue::Pop(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, stop, [this] { return !entries_.empty() || failure_; });
    if (stop.stop_requested()) return std::nullopt;
    // Only an empty queue lets the failure out, and it stays set, so later calls throw too.
    if (entries_.empty()) throw std::runtime_error(*failure_);
    Entry entry = std::move(entries_.front());
    entries_.pop_front();
    bytes_ -= BytesOf(entry);
    if (IsRunningLow()) changed_.notify_all();
    return entry;
}

bool PacketQueue::IsRunningLow() const {
    return entries_.size() <= mostEntries_ / 2 && bytes_ <= kMostBytes / 2;
}

}  // namespace engine::video
