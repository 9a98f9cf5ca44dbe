#include "engine/testing/ScriptedWeb.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace engine::testkit {

std::string RecordedRequest::Header(const std::string& name) const {
    auto lower = [](std::string s) {
        for (auto& c : s) c = char(std::tolower((unsigned char)c));
        return s;
    };
    for (auto& [k, v] : headers)
        if (lower(k) == lower(name)) return v;
    return "";
}

void ScriptedWeb::Answer(const std::string& url, ScriptedAnswer answer) {
    answers_[url].push_back(std::move(answer));
}

void ScriptedWeb::Release(const std::string& url) {
    for (auto& p : pending_)
        if (p.url == url) p.answer.held = false;
}

std::vector<std::string> ScriptedWeb::Urls() const {
    std::vector<std::string> out;
    for (auto& r : requests_) out.push_back(r.url);
    return out;
}

std::size_t ScriptedWeb::InFlight() const {
    return std::count_if(pending_.begin(), pending_.end(),
                         [](const Pending& p) { return !p.transfer.expired(); });
}

std::shared_ptr<WebTransfer> ScriptedWeb::Start(const WebRequestDescription& desc) {
    requests_.push_back({desc.method, desc.url, desc.headers, desc.body});
    auto transfer = std::make_shared<WebTransfer>();
    ScriptedAnswer answer;
    auto it = answers_.find(desc.url);
    if (it == answers_.end() || it->second.empty()) {
        answer.result = WebResult::ConnectionError;
        answer.error = "Cannot resolve destination host";
        answer.status = 0;
        answer.body.clear();
    } else {
        answer = it->second.front();
        if (it->second.size() > 1) it->second.erase(it->second.begin());
    }
    pending_.push_back({transfer, desc.url, std::move(answer), 0});
    pending_.back().framesLeft = pending_.back().answer.delayFrames;
    return transfer;
}

void ScriptedWeb::Pump() {
    std::vector<Pending> keep;
    for (auto& p : pending_) {
        auto t = p.transfer.lock();
        if (!t) {
            ++aborted_;
            continue;
        }
        if (p.answer.held || p.framesLeft-- > 0) {
            keep.push_back(std::move(p));
            continue;
        }
        const auto& a = p.answer;
        t->result = a.result;
        t->status = a.status;
        t->contentType = a.contentType;
        t->body.assign(a.body.begin(), a.body.end());
        t->error = a.error;
        if (t->error.empty()) {
            switch (a.result) {
                case WebResult::ConnectionError:
                    t->error = "Cannot connect to destination host";
                    break;
                case WebResult::ProtocolError:
                    t->error = "HTTP/1.1 " + std::to_string(a.status) + " Error";
                    break;
                case WebResult::DataProcessingError:
                    t->error = "Data processing error";
                    break;
                default:
                    break;
            }
        }
        t->done = true;
    }
    pending_ = std::move(keep);
}

namespace {
void Append(void* ctx, void* data, int size) {
    auto* out = static_cast<std::string*>(ctx);
    out->append(static_cast<const char*>(data), std::size_t(size));
}

std::vector<unsigned char> Pattern(int w, int h) {
    std::vector<unsigned char> px(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &px[(std::size_t(y) * w + x) * 3];
            p[0] = (unsigned char)(x * 255 / std::max(1, w - 1));
            p[1] = (unsigned char)(y * 255 / std::max(1, h - 1));
            p[2] = ((x / 8 + y / 8) % 2) ? 255 : 0;
        }
    return px;
}
}  // namespace

std::string PngBytes(int width, int height) {
    std::string out;
    auto px = Pattern(width, height);
    stbi_write_png_to_func(Append, &out, width, height, 3, px.data(), width * 3);
    return out;
}

std::string JpegBytes(int width, int height) {
    std::string out;
    auto px = Pattern(width, height);
    stbi_write_jpg_to_func(Append, &out, width, height, 3, px.data(), 90);
    return out;
}

}  // namespace engine::testkit
