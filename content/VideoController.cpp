/*
 * Forwards play and stop calls to a VideoPlayer and turns that player's events into log lines that
 * name the clip. OnStart adds one listener per event and keeps the returned ids; OnDestroyed hands
 * the same ids back, because the listeners capture `this` and must not be called once the
 * controller is gone. Playa and Stoppa need the player reference to be set already.
 */
#include "content/VideoController.h"

namespace {
// Throws instead of reading through an empty clip, so in the handlers below a player without a
// clip raises MissingReference and nothing is logged.
const std::string& ClipName(const engine::VideoPlayer& video) {
    if (!video.clip)
        throw engine::MissingReference("the video player of '" + video.Name() +
                                       "' carries no clip");
    return video.clip->name;
}
}  // namespace

void VideoController::OnAttached() {
    // Held from the moment the controller is put on its object (also as part
    // of a copied surface), so a page lost before this controller has started
    // can already stop its player.
    mVideoPlayer = GetComponent<engine::VideoPlayer>();
}

void VideoController::OnStart() {
    mVideoPlayer = GetComponent<engine::VideoPlayer>();
    auto& player = *mVideoPlayer;
    errorId_ = player.errorReceived.Add(
        [this](engine::VideoPlayer& v, const std::string& m) { HandleMVideoError(v, m); });
    startedId_ = player.started.Add([this](engine::VideoPlayer& v) { HandleStartedEvent(v); });
    preparedId_ =
        player.prepareCompleted.Add([this](engine::VideoPlayer& v) { HandlePrepareCompleted(v); });
    seekId_ = player.seekCompleted.Add([this](engine::VideoPlayer& v) { HandleSeekCompleted(v); });
    loopId_ =
        player.loopPointReached.Add([this](engine::VideoPlayer& v) { HandleLoopPointReached(v); });
}

void VideoController::OnDestroyed() {
    // Without a player there is nothing to unsubscribe from. A controller that was attached but
    // never started gets past this check with its ids still 0.
    if (!mVideoPlayer) return;
    auto& player = *mVideoPlayer;
    player.errorReceived.Remove(errorId_);
    player.started.Remove(startedId_);
    player.prepareCompleted.Remove(preparedId_);
    player.seekCompleted.Remove(seekId_);
    player.loopPointReached.Remove(loopId_);
}

void VideoController::Playa() { mVideoPlayer->Play(); }

void VideoController::Stoppa() { mVideoPlayer->Stop(); }

void VideoController::HandleMVideoError(engine::VideoPlayer& video, const std::string& errorMsg) {
    engine::Log::Error("Error: " + ClipName(video) + "\nError Message: " + errorMsg);
}

void VideoController::HandleStartedEvent(engine::VideoPlayer& video) {
    engine::Log::Info("Started: " + ClipName(video));
}

void VideoController::HandlePrepareCompleted(engine::VideoPlayer& video) {
    engine::Log::Info("Prepare Completed: " + ClipName(video));
}

void VideoController::HandleSeekCompleted(engine::VideoPlayer& video) {
    engine::Log::Info("Seek Completed: " + ClipName(video));
}

void VideoController::HandleLoopPointReached(engine::VideoPlayer& video) {
    engine::Log::Info("Loop Point Reached: " + ClipName(video));
}
