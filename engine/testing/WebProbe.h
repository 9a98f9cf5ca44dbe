#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/services/WebRequest.h"

namespace engine::testkit {

// What a task saw of its request when it resumed.
struct WebOutcome {
    bool done = false;
    WebResult result = WebResult::InProgress;
    std::string error;
    std::string text;
    std::shared_ptr<Texture> picture;
    std::uint64_t frame = 0;  // the frame in which the task resumed
};

// A component whose task sends one request and writes down what came back.
struct WebProbe : Component {
    Task Run(WebRequest req, WebOutcome* out) {
        co_await req.Send();
        out->result = req.Result();
        out->error = req.Error();
        out->text = req.Text();
        out->picture = req.Picture();
        out->frame = Time::FrameCount();
        out->done = true;
    }
};

}  // namespace engine::testkit
