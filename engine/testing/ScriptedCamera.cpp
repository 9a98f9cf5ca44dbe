/*
 * Plays a camera whose streams show the one picture that the test has set. Open records each
 * stream weakly, so the app alone decides how long it lives, and Pump delivers to those still
 * alive. Streams read the rotation from the camera by reference, so the camera must outlive their
 * use.
 */
#include "engine/testing/ScriptedCamera.h"

#include <algorithm>

namespace engine::testkit {

namespace {
class ScriptedStream : public CameraStream {
public:
    explicit ScriptedStream(const ScriptedCamera& camera) : camera_(camera) {}
    int RotationAngle() const override { return camera_.rotationAngle; }
    using CameraStream::Deliver;

    bool capturing = false;

private:
    void StartCapture() override { capturing = true; }
    void StopCapture() override { capturing = false; }

    const ScriptedCamera& camera_;
};

// The cast relies on Open recording nothing but ScriptedStreams; an expired stream gives nullptr.
std::shared_ptr<ScriptedStream> StreamOf(const ScriptedCamera::Opened& opened) {
    return std::static_pointer_cast<ScriptedStream>(opened.stream.lock());
}
}  // namespace

int ScriptedCamera::Capturing() const {
    return int(std::ranges::count_if(opened, [](const Opened& o) {
        auto stream = StreamOf(o);
        return stream && stream->capturing;
    }));
}

WaitUntil ScriptedCamera::RequestPermission() {
    ++permissionRequests;
    // The condition reads the field anew at each check, so a test can answer a request that is
    // already waiting.
    return {[this] { return permissionAnswered; }};
}

std::shared_ptr<CameraStream> ScriptedCamera::Open(const std::string& deviceName,
                                                   std::optional<CaptureSize> size) {
    auto stream = std::make_shared<ScriptedStream>(*this);
    opened.push_back({deviceName, size, stream});
    return stream;
}

void ScriptedCamera::Pump() {
    if (!picture) return;
    for (const auto& o : opened)
        if (auto stream = StreamOf(o)) stream->Deliver(picture);
}

}  // namespace engine::testkit
