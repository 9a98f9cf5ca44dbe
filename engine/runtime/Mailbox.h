#pragma once

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

// Where results cross between threads, all of them and in order. Share it
// through a shared_ptr when the reader may leave before the writer.
template <class T>
class Mailbox {
public:
    void Post(T message) {
        std::lock_guard lock(mutex_);
        messages_.push_back(std::move(message));
    }
    std::vector<T> TakeAll() {
        std::lock_guard lock(mutex_);
        return std::exchange(messages_, {});
    }

private:
    std::mutex mutex_;
    std::vector<T> messages_;
};

// A mailbox of one, for live pictures and the like: the newest wins.
template <class T>
class Latest {
public:
    void Post(T message) { Exchange(std::move(message)); }
    // What was posted since the last Take, if anything.
    std::optional<T> Take() { return Exchange(std::nullopt); }

private:
    std::optional<T> Exchange(std::optional<T> message) {
        std::lock_guard lock(mutex_);
        return std::exchange(message_, std::move(message));
    }

    std::mutex mutex_;
    std::optional<T> message_;
};

}  // namespace engine
