#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/Video.h"

namespace engine::testkit {

// Playbacks in which happens only what the test says: it writes their news,
// and their players hear it in the next frame.
class ScriptedVideo : public Video {
public:
    struct Played {
        std::string address;
        // Expires when the player lets go of the playback.
        std::weak_ptr<PlaybackNews> news;
    };

    // One for every start, in order.
    std::vector<Played> played;

    // Of the playback that started last; throws when it has stopped.
    PlaybackNews& News() { return *std::shared_ptr(played.at(played.size() - 1).news); }

    std::unique_ptr<Playback> Play(const std::string& address) override;
};

}  // namespace engine::testkit
