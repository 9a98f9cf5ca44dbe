#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/WebTransport.h"

namespace engine::testkit {

// What the scripted web answers for one address.
struct ScriptedAnswer {
    WebResult result = WebResult::Success;
    std::string body{};                // of a text or a file
    std::optional<Texture> picture{};  // a picture request without one is a data-processing error
    std::string contentType = "text/html; charset=UTF-8";
    std::string error;  // for the failures; filled with a default when empty
    long status = 200;
    int delayFrames = 0;  // 0: completes in the first platform pump after the send
    bool held = false;    // completes only after Release(url)
};

struct RecordedRequest {
    WebMethod method;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool hasBody() const { return !body.empty(); }
    std::string Header(const std::string& name) const;
};

// A deterministic web: answers per address, every request recorded in order.
// An address answered several times uses its answers in turn and then keeps
// the last. An address with no answer gets a connection error.
class ScriptedWeb : public WebTransport {
public:
    void Answer(const std::string& url, ScriptedAnswer answer);
    void AnswerText(const std::string& url, const std::string& text) {
        ScriptedAnswer a;
        a.body = text;
        Answer(url, std::move(a));
    }
    void AnswerPicture(const std::string& url, int width, int height) {
        ScriptedAnswer a;
        a.picture.emplace(width, height);
        Answer(url, std::move(a));
    }
    // Completes the held transfers of this address in the next pump.
    void Release(const std::string& url);

    const std::vector<RecordedRequest>& Requests() const { return requests_; }
    std::vector<std::string> Urls() const;
    // Transfers started and neither completed nor let go.
    std::size_t InFlight() const;
    // Transfers let go by their owner before they completed.
    std::size_t Aborted() const { return aborted_; }

    std::shared_ptr<WebTransfer> Start(const WebRequestDescription& desc) override;
    void Pump() override;

private:
    struct Pending {
        std::weak_ptr<WebTransfer> transfer;
        WebRequestDescription request;
        ScriptedAnswer answer;
        int framesLeft;
    };
    std::map<std::string, std::vector<ScriptedAnswer>> answers_;
    std::vector<RecordedRequest> requests_;
    std::vector<Pending> pending_;
    std::size_t aborted_ = 0;
};

}  // namespace engine::testkit
