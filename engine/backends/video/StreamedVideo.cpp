#include "engine/backends/video/StreamedVideo.h"

#include <exception>
#include <limits>
#include <utility>

#include "engine/backends/video/Pipeline.h"
#include "engine/backends/web/HttpFile.h"

namespace engine {

namespace {
// A playback's workers wait for each other, so none may have to wait for a thread.
constexpr std::size_t kMostThreads = std::numeric_limits<std::size_t>::max();

class StreamedPlayback : public Playback {
public:
    StreamedPlayback(std::shared_ptr<video::Outbox> outbox, Job job)
        : outbox_(std::move(outbox)), job_(std::move(job)) {}

    // The events first: then the picture of each is there to be taken.
    PlaybackNews TakeNews() override {
        return {outbox_->events.TakeAll(), outbox_->picture.Take()};
    }

private:
    std::shared_ptr<video::Outbox> outbox_;
    Job job_;
};
}  // namespace

StreamedVideo::StreamedVideo(WebTimeouts timeouts) : timeouts_(timeouts), workers_(kMostThreads) {}

std::unique_ptr<Playback> StreamedVideo::Play(const std::string& address) {
    auto outbox = std::make_shared<video::Outbox>();
    Job job = workers_.Run([this, address, outbox](std::stop_token stop) {
        try {
            video::RunPipeline(OpenHttpFile(address, timeouts_, stop), *outbox, workers_, stop);
        } catch (const std::exception& failure) {
            outbox->events.Post({PlaybackEvent::Failed, failure.what()});
        }
    });
    return std::make_unique<StreamedPlayback>(std::move(outbox), std::move(job));
}

}  // namespace engine
