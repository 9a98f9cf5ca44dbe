#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <utility>
#include <variant>

#include "engine/backends/storage/AtomicFile.h"
#include "engine/backends/web/BodyBuffer.h"
#include "engine/backends/web/Budget.h"
#include "engine/services/WebTransport.h"

namespace engine {

// One request on its way through the web backend. It is passed on from thread
// to thread, and only the one that has it touches it. It never goes back to
// the main thread, because letting go of its body can take long.
struct Download {
    using Body = std::variant<BodyBuffer, AtomicFile>;

    WebRequestDescription request;
    std::weak_ptr<WebTransfer> owner;  // locked on the main thread only
    std::stop_token cancelled;
    std::uint64_t maxBytes;
    Body body;
    WebAnswer answer{};
    Budget::Share place{};  // among the downloads that may be open at a time

    void Fail(WebResult result, std::string error) {
        answer = {.result = result, .error = std::move(error)};
    }
};

}  // namespace engine
