/*
 * Answers web requests from scripts kept by URL, without a network. Start records the request,
 * picks its answer and queues both; Pump later fills in the transfer, once the answer is neither
 * held nor delayed. The queue holds transfers weakly, so a request that its owner has released is
 * dropped and counted as aborted at the next Pump.
 */
#include "engine/testing/ScriptedWeb.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

namespace engine::testkit {
namespace {

std::string DefaultError(const ScriptedAnswer& script) {
    switch (script.result) {
        case WebResult::ConnectionError:
            return "the server cannot be reached";
        case WebResult::ProtocolError:
            return "HTTP/1.1 " + std::to_string(script.status) + " Error";
        default:
            return "the answer cannot be used";
    }
}

WebAnswer Play(const ScriptedAnswer& script, const WebRequestDescription& request) {
    WebAnswer answer{.result = script.result, .contentType = script.contentType};
    // Set before the result is looked at, so a failed text request keeps its body too.
    if (request.content == WebContent::Text) answer.body = script.body;
    if (script.result != WebResult::Success) {
        answer.error = script.error.empty() ? DefaultError(script) : script.error;
    } else if (request.content == WebContent::Picture) {
        if (!script.picture) return {WebResult::DataProcessingError, "the answer is not a picture"};
        // A copy, so that setting `readable` leaves the script's picture unchanged for later
        // requests.
        answer.picture = std::make_shared<Texture>(*script.picture);
        answer.picture->readable = request.readable;
    } else if (request.content == WebContent::File) {
        // The flush brings a write error to light while the stream's state can still be tested.
        if (!(std::ofstream(request.file, std::ios::binary) << script.body << std::flush))
            return {WebResult::WriteError, "the file " + request.file + " cannot be written"};
    }
    return answer;
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
    auto lower = [](std::string s) {
        for (auto& c : s) c = char(std::tolower((unsigned char)c));
        return s;
    };
    // Names match in any case; the first match wins, and a missing header gives an empty text.
    for (auto& [k, v] : headers)
        if (lower(k) == lower(name)) return v;
    return "";
}

void ScriptedWeb::Answer(const std::string& url, ScriptedAnswer answer) {
    answers_[url].push_back(std::move(answer));
}

// Reaches only requests already started; a held answer still waiting in the script stays held.
void ScriptedWeb::Release(const std::string& url) {
    for (auto& p : pending_)
        if (p.request.url == url) p.answer.held = false;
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
    // A URL without a script acts like a server that cannot be reached.
    if (it == answers_.end() || it->second.empty()) {
        answer.result = WebResult::ConnectionError;
    } else {
        answer = it->second.front();
        // The last answer stays and repeats: a script of A, B answers three requests with A, B, B.
        if (it->second.size() > 1) it->second.erase(it->second.begin());
    }
    pending_.push_back({transfer, desc, std::move(answer), 0});
    // Read from the stored entry, as `answer` has been moved from.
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
        // A held answer does not use up its delay, because the countdown is then skipped. With a
        // delay of 2, two pumps pass and the third one answers.
        if (p.answer.held || p.framesLeft-- > 0) {
            keep.push_back(std::move(p));
            continue;
        }
        t->answer = Play(p.answer, p.request);
    }
    pending_ = std::move(keep);
}

}  // namespace engine::testkit
