#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/runtime/Pumped.h"
#include "engine/runtime/Workers.h"

namespace engine {

enum class WebResult {
    InProgress,
    Success,
    ConnectionError,      // no whole answer arrived, or it was too large
    ProtocolError,        // the server answered with an error status
    DataProcessingError,  // the body is not the picture that was asked for
    WriteError,           // the body could not be written to its file
};

enum class WebMethod { Get, Post };

// What the body of an answer becomes.
enum class WebContent { Text, Picture, File };

struct WebRequestDescription {
    WebMethod method = WebMethod::Get;
    std::string url{};
    std::vector<std::pair<std::string, std::string>> headers{};
    // Sent as the body of a POST; empty means no body at all.
    std::string body{};

    WebContent content = WebContent::Text;
    bool readable = true;  // of a picture: whether its pixels stay readable
    std::string file{};    // of a file: its path
};

struct WebAnswer {
    WebResult result = WebResult::InProgress;
    std::string error{};                 // of a failure, e.g. "HTTP/1.1 404 Not Found"
    std::string contentType{};           // the Content-Type header, as sent
    std::string body{};                  // of a text
    std::shared_ptr<Texture> picture{};  // of a picture
};

// A request on its way. The transport sets the answer once, inside Pump().
struct WebTransfer {
    WebAnswer answer;
    Job work;

    bool IsDone() const { return answer.result != WebResult::InProgress; }
};

// Carries out web requests without ever blocking the main thread. The caller
// holds the only owning pointer to a transfer; letting go of it cancels it.
class WebTransport : public Pumped {
public:
    virtual std::shared_ptr<WebTransfer> Start(const WebRequestDescription& request) = 0;
};

}  // namespace engine
