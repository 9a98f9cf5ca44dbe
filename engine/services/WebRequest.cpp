/*
 * Builds web requests, starts them through the current WebTransport and gives access to their
 * answers. The factory functions only fill in a description; nothing is started until Send, whose
 * WaitUntil tells when the transfer is done. Text and Answer read from that transfer, and give
 * empty results before it exists.
 */
#include "engine/services/WebRequest.h"

#include <stdexcept>

#include "engine/services/DecodeText.h"
#include "engine/services/Services.h"

namespace engine {

// Works on the bytes of the text: a space becomes "%20", and a UTF-8 "é" becomes "%C3%A9".
std::string PercentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // ASCII ranges, not std::isalnum: the locale must not decide what a URL carries
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += char(c);
        } else {
            out += '%';
            // High half first, then the low one; `c` is unsigned, so the index stays within 0 to
            // 15.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// An "&" or "=" inside a name or value is encoded, so the bare ones only separate fields.
std::string WebForm::Encode() const {
    std::string out;
    for (auto& [name, value] : fields_) {
        if (!out.empty()) out += '&';
        out += PercentEncode(name) + "=" + PercentEncode(value);
    }
    return out;
}

WebRequest WebRequest::Post(std::string url, const WebForm& form) {
    return WebRequest({.method = WebMethod::Post,
                       .url = std::move(url),
                       .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                       .body = form.Encode()});
}

WebRequest WebRequest::Get(std::string url) { return WebRequest({.url = std::move(url)}); }

WebRequest WebRequest::GetPicture(std::string url, bool readable) {
    return WebRequest(
        {.url = std::move(url), .content = WebContent::Picture, .readable = readable});
}

WebRequest WebRequest::GetFile(std::string url, std::string path) {
    return WebRequest(
        {.url = std::move(url), .content = WebContent::File, .file = std::move(path)});
}

WaitUntil WebRequest::Send() {
    if (transfer_) throw std::logic_error("a web request can be sent once");
    // Assigned only when Start returns, so a Start that throws leaves the request unsent.
    transfer_ = Services::GetWeb().Start(description_);
    // The weak pointer keeps a wait from prolonging the transfer; once nothing owns the transfer,
    // the wait ends too.
    return WaitUntil{[sent = std::weak_ptr(transfer_)] {
        const auto transfer = sent.lock();
        return !transfer || transfer->IsDone();
    }};
}

std::string WebRequest::Text() const { return DecodeText(Answer().body, Answer().contentType); }

const WebAnswer& WebRequest::Answer() const {
    // Static, because the function returns a reference that must outlive the call.
    static const WebAnswer none;
    return transfer_ ? transfer_->answer : none;
}

}  // namespace engine
