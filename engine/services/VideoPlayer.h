#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/runtime/Component.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/services/Video.h"

namespace engine {

// The clip a player carries; its name is how the players' events are told apart.
class VideoClip : public Live {
public:
    explicit VideoClip(std::string clipName) : name(std::move(clipName)) {}
    std::string name;
};

// Streams a clip from an address, in a loop, into the material of its object's
// renderer. It stops when it stops being active, and a stopped player holds
// nothing. Its events are raised in the frame loop's platform phase.
class VideoPlayer : public Component {
public:
    // Where the video comes from.
    std::string url;
    // Play() replaces it with one named after the address's file name.
    std::shared_ptr<VideoClip> clip;

    // The clip can't go on: the player has stopped, its last picture stays.
    Event<VideoPlayer&, const std::string&> errorReceived;
    // The first picture is in the material.
    Event<VideoPlayer&> started;
    // The clip is open and can be decoded.
    Event<VideoPlayer&> prepareCompleted;
    // The clip is back at its beginning after the loop point.
    Event<VideoPlayer&> seekCompleted;
    // The clip has played to its end.
    Event<VideoPlayer&> loopPointReached;

    VideoPlayer() = default;
    // A copy shows the same video but has not begun playing it.
    VideoPlayer(const VideoPlayer& other) : Component(other), url(other.url), clip(other.clip) {}
    ~VideoPlayer() override { Release(); }

    // Does nothing while it plays.
    void Play();
    // A stop, not a pause: the picture goes, and the next Play starts from the beginning.
    void Stop();
    bool IsPlaying() const { return playback_ != nullptr; }
    // Where in the clip the picture shown is, in seconds.
    double Time() const { return time_; }

protected:
    void OnDisabled() override { Stop(); }

private:
    void Advance();
    void Raise(const PlaybackEvent& event);
    void Show(VideoPicture picture);
    void Release();

    std::shared_ptr<Playback> playback_;
    ListenerId advancing_ = 0;
    double time_ = 0;
};

}  // namespace engine
