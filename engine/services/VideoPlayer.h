#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/runtime/Component.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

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

}  // namespace engine
