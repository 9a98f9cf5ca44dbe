#pragma once

#include <memory>
#include <string>

#include "engine/backends/video/Speaker.h"
#include "engine/backends/web/WebTimeouts.h"
#include "engine/runtime/Workers.h"
#include "engine/services/Video.h"

namespace engine {

// Plays clips from http and https addresses: FFmpeg decodes what our own web
// layer downloads, and SDL plays the sound, if the machine has a device for it.
// Make it and let it go on the main thread.
class StreamedVideo : public Video {
public:
    explicit StreamedVideo(WebTimeouts timeouts = {});

    std::unique_ptr<Playback> Play(const std::string& address) override;

private:
    const WebTimeouts timeouts_;
    video::SoundSystem soundSystem_;  // outlasts the workers
    Workers workers_;
};

}  // namespace engine
