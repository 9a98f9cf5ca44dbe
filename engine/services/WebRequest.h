#pragma once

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
    static WebRequest Post(std::string url, const WebForm& form);
    static WebRequest Get(std::string url);
    // The body is decoded into a picture; a body that does not decode makes
    // a data-processing error.
    static WebRequest GetPicture(std::string url, bool readable);
    // The body replaces the file at `path`, whole or not at all, and the
    // request succeeds once the file is in place. Of several requests for one
    // path, the file holds the body that arrived last.
    static WebRequest GetFile(std::string url, std::string path);

    WebRequest(WebRequest&&) noexcept = default;
    WebRequest& operator=(WebRequest&&) noexcept = default;

    // Starts the request through the running runtime's web service.
    [[nodiscard]] WaitUntil Send();

    WebResult Result() const { return Answer().result; }
    // The failure's text; empty on success.
    const std::string& Error() const { return Answer().error; }
    // The body, decoded from the character set that the answer's content
    // type names (UTF-8 when it names none).
    std::string Text() const;
    // The decoded picture of a successful picture request, else nullptr.
    std::shared_ptr<Texture> Picture() const { return Answer().picture; }

private:
    explicit WebRequest(WebRequestDescription description) : description_(std::move(description)) {}
    const WebAnswer& Answer() const;

    WebRequestDescription description_;
    std::shared_ptr<WebTransfer> transfer_;
};

}  // namespace engine
