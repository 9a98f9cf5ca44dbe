/*
 * Plays a clip by polling a Playback once per `advancing` event of the Video service. Play opens
 * the playback and subscribes; Advance shows the newest picture first and then raises the events;
 * Stop and a failure both end in Release, which drops the playback and the subscription.
 */
#include "engine/services/VideoPlayer.h"

#include <string_view>

#include "engine/render/MeshRenderer.h"
#include "engine/runtime/SceneObject.h"
#include "engine/services/Services.h"

namespace engine {

namespace {
std::string FileName(std::string_view address) {
    // "a/clip.mp4?x=1" gives "clip.mp4". Without a slash, rfind's npos plus 1 wraps to 0 and the
    // whole path is kept.
    const std::string_view path = address.substr(0, address.find_first_of("?#"));
    return std::string(path.substr(path.rfind('/') + 1));
}
}  // namespace

void VideoPlayer::Play() {
    if (IsPlaying()) return;
    Video& video = Services::GetVideo();
    clip = std::make_shared<VideoClip>(FileName(url));
    playback_ = video.Play(url);
    advancing_ = video.advancing.Add([this] { Advance(); });
}

void VideoPlayer::Stop() {
    Release();
    Show({});
}

void VideoPlayer::Advance() {
    // This copy keeps the playback alive while listeners run, and comparing it with the member
    // notices a stop as well as a restart.
    const auto playback = playback_;
    PlaybackNews news = playback->TakeNews();
    if (news.picture) Show(std::move(*news.picture));
    // A listener may stop the player, and the rest of the news with it.
    for (const PlaybackEvent& event : news.events)
        if (playback == playback_) Raise(event);
}

void VideoPlayer::Raise(const PlaybackEvent& event) {
    switch (event.kind) {
        case PlaybackEvent::Prepared:
            return prepareCompleted.Raise(*this);
        case PlaybackEvent::Started:
            return started.Raise(*this);
        case PlaybackEvent::LoopPointReached:
            return loopPointReached.Raise(*this);
        case PlaybackEvent::SeekCompleted:
            return seekCompleted.Raise(*this);
        case PlaybackEvent::Failed:
            // Released before the event, so a listener finds the player stopped and can call Play
            // again.
            Release();
            return errorReceived.Raise(*this, event.message);
    }
}

void VideoPlayer::Show(VideoPicture picture) {
    time_ = picture.time;
    if (auto* renderer = GetComponent<Renderer>())
        renderer->GetMaterial().picture = std::move(picture.texture);
}

void VideoPlayer::Release() {
    // The exchange makes repeated calls harmless, and a player that isn't playing never asks for
    // the service.
    if (std::exchange(playback_, nullptr)) Services::GetVideo().advancing.Remove(advancing_);
}

}  // namespace engine
