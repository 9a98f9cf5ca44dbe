#pragma once

#include <string>
#include <tuple>

#include "engine/engine.h"
#include "engine/services/VideoPlayer.h"

// Plays and stops the video surface's player for the page handler and writes
// the player's events to the log.
class VideoController : public engine::Component {
public:
    using Requires = std::tuple<engine::VideoPlayer>;

    engine::Ref<engine::VideoPlayer> mVideoPlayer;

    VideoController() = default;
    // A copy subscribes to its own player when it starts.
    VideoController(const VideoController& other)
        : Component(other), mVideoPlayer(other.mVideoPlayer) {}

    void Playa();
    // The next Playa starts the clip from its beginning.
    void Stoppa();

protected:
    void OnAttached() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    void HandleMVideoError(engine::VideoPlayer& video, const std::string& errorMsg);
    void HandleStartedEvent(engine::VideoPlayer& video);
    void HandlePrepareCompleted(engine::VideoPlayer& video);
    void HandleSeekCompleted(engine::VideoPlayer& video);
    void HandleLoopPointReached(engine::VideoPlayer& video);

    engine::ListenerId errorId_ = 0, startedId_ = 0, preparedId_ = 0, seekId_ = 0, loopId_ = 0;
};
