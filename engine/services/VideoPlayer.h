#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Runtime.h"

namespace engine {

// A clip as the scene gives it to a player; the player may stream from an
// address instead, but the clip's name is how its events are told apart.
class VideoClip : public Live {
public:
    explicit VideoClip(std::string clipName) : name(std::move(clipName)) {}
    std::string name;
};

// Plays a video onto its object from a source address. Decoding belongs to
// a backend; the player keeps the state that every backend shares and raises
// the events a backend reports.
class VideoPlayer : public Component {
public:
    // Handlers in the order they were added; a failure in one is logged and
    // the next still runs. Ids start at 1; removing an unknown id does nothing.
    template <class... Args>
    class Event {
    public:
        using Handler = std::function<void(Args...)>;
        Event() = default;
        // Handlers belong to the player they were added to: a copy has none.
        Event(const Event&) {}
        Event& operator=(const Event&) = delete;

        int Add(Handler h) {
            handlers_.emplace_back(next_, std::move(h));
            return next_++;
        }
        void Remove(int id) {
            std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
        }
        std::size_t Count() const { return handlers_.size(); }
        void Raise(Args... args);

    private:
        int next_ = 1;
        std::vector<std::pair<int, Handler>> handlers_;
    };

    // Where the video comes from.
    std::string url;
    // The clip the scene gave, if any.
    std::shared_ptr<VideoClip> clip;

    Event<VideoPlayer&, const std::string&> errorReceived;
    Event<VideoPlayer&> started;
    Event<VideoPlayer&> prepareCompleted;
    Event<VideoPlayer&> seekCompleted;
    Event<VideoPlayer&> loopPointReached;

    VideoPlayer() = default;
    // A copy shows the same video but has not begun playing it.
    VideoPlayer(const VideoPlayer& other) : Component(other), url(other.url), clip(other.clip) {}

    void Play();
    // A stop, not a pause: the next Play starts from the beginning.
    void Stop();
    bool IsPlaying() const { return playing_; }
    // The playback position in seconds.
    double Time() const { return time_; }
    void SetTime(double seconds);

    // What a backend (or a test) reports.
    void RaiseError(const std::string& message) { errorReceived.Raise(*this, message); }
    void RaiseStarted() { started.Raise(*this); }
    void RaisePrepareCompleted() { prepareCompleted.Raise(*this); }
    void RaiseSeekCompleted() { seekCompleted.Raise(*this); }
    void RaiseLoopPointReached() { loopPointReached.Raise(*this); }

private:
    bool playing_ = false;
    double time_ = 0;
};

template <class... Args>
void VideoPlayer::Event<Args...>::Raise(Args... args) {
    // a handler may add or remove handlers: walk a copy, skip the removed
    auto handlers = handlers_;
    for (auto& [id, h] : handlers) {
        bool still = false;
        for (auto& e : handlers_) still = still || e.first == id;
        if (still) Runtime::Guard([&] { h(args...); });
    }
}

}  // namespace engine
