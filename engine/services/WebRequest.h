#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/runtime/Task.h"
#include "engine/services/WebTransport.h"

namespace engine {

// Fields of a form, sent as application/x-www-form-urlencoded.
class WebForm {
public:
    void AddField(std::string name, std::string value) {
        fields_.emplace_back(std::move(name), std::move(value));
    }
    bool Empty() const { return fields_.empty(); }
    std::string Encode() const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

// Percent-encodes every byte outside the unreserved characters of a URL
// (letters, digits, "-", ".", "_", "~").
std::string PercentEncode(const std::string& text);

// One HTTP request, owned by the task that made it: releasing it while it is
// in flight aborts it. Await Send() in a task; the task resumes in the frame
// in which the request completed.
class WebRequest {
public:
    enum class Kind { Bytes, Picture };

    static WebRequest Post(std::string url, const WebForm& form);
    static WebRequest Get(std::string url);
    // The body is decoded into a picture; a body that does not decode makes
    // a data-processing error.
    static WebRequest GetPicture(std::string url, bool readable);

    WebRequest(WebRequest&&) noexcept = default;
    WebRequest& operator=(WebRequest&&) noexcept = default;
    ~WebRequest() = default;

    // Starts the request through the running runtime's web service.
    [[nodiscard]] WaitUntil Send();

    const WebRequestDescription& Description() const { return desc_; }
    const std::string& Url() const { return desc_.url; }
    bool IsDone() const { return transfer_ && transfer_->done; }
    WebResult Result() const;
    // The failure's text; empty on success.
    const std::string& Error() const;
    // The body, decoded from the character set that the answer's content
    // type names (UTF-8 when it names none).
    std::string Text() const;
    const std::vector<std::uint8_t>& Data() const;
    // The decoded picture of a successful picture request, else nullptr.
    std::shared_ptr<Texture> Picture() const;

private:
    WebRequest(WebRequestDescription desc, Kind kind, bool readable)
        : desc_(std::move(desc)), kind_(kind), readable_(readable) {}
    void Finalize() const;

    WebRequestDescription desc_;
    Kind kind_;
    bool readable_;
    std::shared_ptr<WebTransfer> transfer_;
    mutable bool finalized_ = false;
    mutable WebResult result_ = WebResult::InProgress;
    mutable std::string error_;
    mutable std::shared_ptr<Texture> picture_;
};

// The body's text in UTF-8, decoded from the charset named in `contentType`.
std::string DecodeText(const std::vector<std::uint8_t>& body, const std::string& contentType);

}  // namespace engine
