#include "engine/services/WebRequest.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

#include "engine/services/Services.h"

namespace engine {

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
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string WebForm::Encode() const {
    std::string out;
    for (auto& [name, value] : fields_) {
        if (!out.empty()) out += '&';
        out += PercentEncode(name) + "=" + PercentEncode(value);
    }
    return out;
}

WebRequest WebRequest::Post(std::string url, const WebForm& form) {
    WebRequestDescription desc;
    desc.method = WebMethod::Post;
    desc.url = std::move(url);
    desc.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    desc.body = form.Encode();
    return WebRequest(std::move(desc), Kind::Bytes, false);
}

WebRequest WebRequest::Get(std::string url) {
    WebRequestDescription desc;
    desc.url = std::move(url);
    return WebRequest(std::move(desc), Kind::Bytes, false);
}

WebRequest WebRequest::GetPicture(std::string url, bool readable) {
    WebRequestDescription desc;
    desc.url = std::move(url);
    return WebRequest(std::move(desc), Kind::Picture, readable);
}

WaitUntil WebRequest::Send() {
    if (transfer_) throw std::logic_error("a web request can be sent once");
    transfer_ = Services::GetWeb().Start(desc_);
    std::weak_ptr<WebTransfer> t = transfer_;
    return WaitUntil{[t] {
        auto p = t.lock();
        return !p || p->done;
    }};
}

void WebRequest::Finalize() const {
    if (finalized_ || !IsDone()) return;
    finalized_ = true;
    result_ = transfer_->result;
    error_ = transfer_->error;
    if (kind_ == Kind::Picture && result_ == WebResult::Success) {
        try {
            picture_ = DecodePicture(transfer_->body);
            picture_->readable = readable_;
        } catch (const std::exception& e) {
            result_ = WebResult::DataProcessingError;
            error_ = e.what();
        }
    }
}

WebResult WebRequest::Result() const {
    Finalize();
    return result_;
}

const std::string& WebRequest::Error() const {
    Finalize();
    return error_;
}

const std::vector<std::uint8_t>& WebRequest::Data() const {
    static const std::vector<std::uint8_t> none;
    return IsDone() ? transfer_->body : none;
}

std::string WebRequest::Text() const {
    if (!IsDone()) return "";
    return DecodeText(transfer_->body, transfer_->contentType);
}

std::shared_ptr<Texture> WebRequest::Picture() const {
    Finalize();
    return picture_;
}

namespace {
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string Charset(const std::string& contentType) {
    std::string lower = Lower(contentType);
    auto at = lower.find("charset=");
    if (at == std::string::npos) return "";
    std::string cs = contentType.substr(at + 8);
    auto end = cs.find_first_of("; \t");
    if (end != std::string::npos) cs = cs.substr(0, end);
    if (cs.size() >= 2 && cs.front() == '"' && cs.back() == '"') cs = cs.substr(1, cs.size() - 2);
    return cs;
}
}  // namespace

std::string DecodeText(const std::vector<std::uint8_t>& body, const std::string& contentType) {
    std::string raw(body.begin(), body.end());
    std::string cs = Lower(Charset(contentType));
    if (cs.empty() || cs == "utf-8" || cs == "utf8" || cs == "us-ascii") return raw;
    iconv_t cd = iconv_open("UTF-8", cs.c_str());
    if (cd == iconv_t(-1)) return raw;  // a charset we don't know: the bytes as they are
    // what to step over at an invalid sequence: one code unit of the charset
    const size_t unit =
        cs.find("32") != std::string::npos || cs.find("ucs-4") != std::string::npos   ? 4
        : cs.find("16") != std::string::npos || cs.find("ucs-2") != std::string::npos ? 2
                                                                                      : 1;
    std::string out;
    char* in = raw.data();
    size_t inLeft = raw.size();
    char buf[4096];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, o);
        if (r == size_t(-1) && errno != E2BIG) {
            // an invalid unit: keep it as U+FFFD and go on in step
            out += "\xEF\xBF\xBD";
            size_t skip = std::min(unit, inLeft);
            in += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace engine
