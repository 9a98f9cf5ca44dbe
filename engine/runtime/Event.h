#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <utility>

#include "engine/runtime/Guard.h"

namespace engine {

// Names one listener of one event. No listener is ever 0.
using ListenerId = int;

// A list of listeners, called in the order they were added. A failure in one
// is logged and the next still runs. Listeners may add and remove listeners:
// one that is removed is not called any more, one that is added hears the next
// Raise.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // Listeners belong to the thing they were added to: its copy has none.
    Event(const Event&) {}
    Event& operator=(const Event&) = delete;

    ListenerId Add(Listener listener) {
        listeners_.emplace(nextId_, std::move(listener));
        return nextId_++;
    }
    // An unknown id does nothing.
    void Remove(ListenerId id) { listeners_.erase(id); }
    void Clear() { listeners_.clear(); }
    std::size_t Count() const { return listeners_.size(); }

    void Raise(Args... args) {
        const auto called = listeners_;
        for (const auto& [id, listener] : called)
            if (listeners_.contains(id)) Guard([&] { listener(args...); });
    }

private:
    std::map<ListenerId, Listener> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
