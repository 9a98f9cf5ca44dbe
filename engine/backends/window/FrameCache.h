#pragma once

#include <map>
#include <utility>

namespace engine::window {

// Keeps what was used in the last frame and forgets the rest.
template <class Key, class Value>
class FrameCache {
public:
    // What the key held before, or a fresh value.
    Value& operator[](const Key& key) {
        if (auto kept = last_.extract(key)) used_.insert(std::move(kept));
        return used_[key];
    }
    void EndFrame() { last_ = std::exchange(used_, {}); }

private:
    std::map<Key, Value> used_, last_;
};

}  // namespace engine::window
