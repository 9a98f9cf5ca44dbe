/*
 * Shares one news object between playback and test: TakeNews empties it, so each report is heard
 * once, and the test's weak pointer expires with the playback.
 */
#include "engine/testing/ScriptedVideo.h"

#include <utility>

namespace engine::testkit {

namespace {
struct ScriptedPlayback : Playback {
    PlaybackNews TakeNews() override { return std::exchange(*news, {}); }

    std::shared_ptr<PlaybackNews> news = std::make_shared<PlaybackNews>();
};
}  // namespace

std::unique_ptr<Playback> ScriptedVideo::Play(const std::string& address) {
    auto playback = std::make_unique<ScriptedPlayback>();
    played.push_back({address, playback->news});
    return playback;
}

}  // namespace engine::testkit
