#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Pumped.h"

namespace engine {

struct VideoPicture {
    std::shared_ptr<const Texture> texture;
    // Seconds from the clip's beginning.
    double time = 0;
};

struct PlaybackEvent {
    enum Kind { Prepared, Started, LoopPointReached, SeekCompleted, Failed };

    Kind kind;
    std::string message{};  // of a failure, which is the last event
};

// What has happened to a playback since it was last asked.
struct PlaybackNews {
    std::vector<PlaybackEvent> events{};
    std::optional<VideoPicture> picture{};
};

// One clip playing from its beginning, in a loop. Letting go of it stops it.
class Playback {
public:
    virtual ~Playback() = default;
    virtual PlaybackNews TakeNews() = 0;
};

// Plays clips for the VideoPlayer components. Nothing here blocks a frame.
class Video : public Pumped {
public:
    virtual std::unique_ptr<Playback> Play(const std::string& address) = 0;

    // Raised in the frame loop's platform phase: the players take their news.
    Event<> advancing;
    void Pump() final { advancing.Raise(); }
};

}  // namespace engine
