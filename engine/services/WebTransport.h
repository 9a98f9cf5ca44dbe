#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Pumped.h"

namespace engine {

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

enum class WebMethod { Get, Post };

struct WebRequestDescription {
    WebMethod method = WebMethod::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent as the body of a POST; empty means no body at all.
    std::string body;
};

// One transfer as the transport fills it. The transport sets `done` last,
// inside Pump(); nothing changes after that.
struct WebTransfer {
    virtual ~WebTransfer() = default;
    bool done = false;
    WebResult result = WebResult::InProgress;
    std::string error;        // for the failures, e.g. "HTTP/1.1 404 Not Found"
    long status = 0;          // HTTP status, 0 when none arrived
    std::string contentType;  // the answer's Content-Type header, as sent
    std::vector<std::uint8_t> body;
};

// Moves HTTP transfers forward, once per frame, on the main thread, without
// blocking. The caller holds the only owning pointer to a transfer: when it
// lets go before `done`, the transport aborts the transfer at the latest in
// its next Pump() and never touches the object again.
class WebTransport : public Pumped {
public:
    virtual std::shared_ptr<WebTransfer> Start(const WebRequestDescription& desc) = 0;
};

}  // namespace engine
