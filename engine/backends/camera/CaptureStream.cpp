/*
 * Runs a capture on a worker and brings its pictures, or its failure, to whoever calls Pump. The
 * two sides share only the mailboxes in a Results object.
 */
#include "engine/backends/camera/CaptureStream.h"

#include <exception>
#include <utility>

#include "engine/runtime/Log.h"

namespace engine::camera {

CaptureStream::CaptureStream(std::string cameraName, std::shared_ptr<Workers> worker,
                             Capture capture)
    : cameraName_(std::move(cameraName)),
      worker_(std::move(worker)),
      capture_(std::move(capture)) {}

void CaptureStream::StartCapture() {
    results_ = std::make_shared<Results>();
    // The job holds its own copies of the capture and the results, not `this`, so one that is
    // still winding down after StopCapture posts into mailboxes that Pump no longer reads.
    job_ = worker_->Run([capture = capture_, results = results_](std::stop_token stop) {
        try {
            capture([&](auto picture) { results->picture.Post(std::move(picture)); }, stop);
        } catch (const std::exception& failure) {
            results->failure.Post(failure.what());
        }
    });
}

void CaptureStream::StopCapture() {
    job_ = {};
    results_.reset();
}

void CaptureStream::Pump() {
    if (!results_) return;
    if (auto picture = results_->picture.Take()) Deliver(std::move(*picture));
    if (auto failure = results_->failure.Take())
        Log::Error("the camera '" + cameraName_ + "' gives no pictures: " + *failure);
}

}  // namespace engine::camera
