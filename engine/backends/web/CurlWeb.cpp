#include "engine/backends/web/CurlWeb.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string_view>

namespace engine {

// What curl writes into while a transfer runs. It belongs to the transport,
// so a caller letting go of its WebTransfer never leaves curl a dangling
// buffer; the results move into the caller's object only when it is done.
// Its destructor takes the handle out of the transfer set before freeing it,
// so no path can leave curl holding a pointer into a freed record.
struct CurlWeb::Active {
    CURLM* multi = nullptr;  // set once the handle is in the transfer set
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::weak_ptr<WebTransfer> owner;
    std::string body;  // curl reads the POST body from here
    std::vector<std::uint8_t> received;
    std::string statusLine;
    std::string contentType;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Active() = default;
    Active(const Active&) = delete;
    Active& operator=(const Active&) = delete;
    ~Active() {
        if (easy) {
            if (multi) curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }
};

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl could not be initialised");
    });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace((unsigned char)s.front())) s.remove_prefix(1);
    while (!s.empty() && std::isspace((unsigned char)s.back())) s.remove_suffix(1);
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower((unsigned char)s[i]) != std::tolower((unsigned char)prefix[i]))
            return false;
    return true;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string StatusLine(CURL* easy, const std::string& captured, long status) {
    if (!captured.empty()) return captured;
    long version = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version);
    const char* v = version == CURL_HTTP_VERSION_2_0   ? "HTTP/2"
                    : version == CURL_HTTP_VERSION_3   ? "HTTP/3"
                    : version == CURL_HTTP_VERSION_1_0 ? "HTTP/1.0"
                                                       : "HTTP/1.1";
    return std::string(v) + " " + std::to_string(status);
}

}  // namespace

// The callbacks run inside libcurl's C frames, which no exception may cross:
// any failure returns 0, and curl ends the transfer with a write error.
std::size_t CurlWeb::OnBody(char* data, std::size_t size, std::size_t count, void* user) try {
    auto* a = static_cast<Active*>(user);
    a->received.insert(a->received.end(), data, data + size * count);
    return size * count;
} catch (...) {
    return 0;
}

std::size_t CurlWeb::OnHeader(char* data, std::size_t size, std::size_t count, void* user) try {
    auto* a = static_cast<Active*>(user);
    std::string_view line(data, size * count);
    if (line.substr(0, 5) == "HTTP/") {
        // A new answer begins (after an interim answer or a redirect): only the
        // last one counts.
        a->statusLine = Trim(line);
        a->contentType.clear();
        a->received.clear();
    } else if (StartsWithNoCase(line, "content-type:")) {
        a->contentType = Trim(line.substr(13));
    }
    return size * count;
} catch (...) {
    return 0;
}

CurlWeb::CurlWeb() : CurlWeb(Options{}) {}

CurlWeb::CurlWeb(Options options) : options_(options) {
    GlobalInit();
    multi_ = curl_multi_init();
    if (!multi_) throw std::runtime_error("libcurl could not make a transfer set");
}

CurlWeb::~CurlWeb() {
    active_.clear();
    curl_multi_cleanup(multi_);
}

std::shared_ptr<WebTransfer> CurlWeb::Start(const WebRequestDescription& desc) {
    auto transfer = std::make_shared<WebTransfer>();
    auto refuse = [&](std::string error) {
        refused_.push_back({transfer, std::move(error)});
        return transfer;
    };

    auto a = std::make_unique<Active>();
    a->owner = transfer;
    a->easy = curl_easy_init();
    if (!a->easy) return refuse("libcurl could not make a transfer");
    CURL* e = a->easy;

    curl_easy_setopt(e, CURLOPT_URL, desc.url.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, a.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "pagina");
#if LIBCURL_VERSION_NUM >= 0x075700
    // Letting go of a transfer while its host name is being resolved must not
    // make the frame loop wait for the resolver thread.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif

    // Only the web, also after a redirect; the peer's certificate and name are checked.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, options_.maxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);

    // Nothing hangs for ever: a slow connect or a stalled answer is given up.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, options_.connectTimeoutSeconds);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options_.stallSeconds);

    for (auto& [name, value] : desc.headers) {
        // A line break would smuggle further header lines into the request.
        if (HasLineBreak(name) || HasLineBreak(value) || name.empty())
            return refuse("Invalid request header");
        auto* more = curl_slist_append(a->headers, (name + ": " + value).c_str());
        if (!more) return refuse("libcurl could not add a request header");
        a->headers = more;
    }
    if (desc.method == WebMethod::Post) {
        // An empty body is sent as none at all (Content-Length: 0). "Expect:"
        // keeps curl from waiting on a 100 Continue for large bodies.
        auto* more = curl_slist_append(a->headers, "Expect:");
        if (!more) return refuse("libcurl could not add a request header");
        a->headers = more;
        a->body = desc.body;
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(a->body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, a->body.c_str());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, a->headers);

    // Recorded first, so nothing that throws after the handle joins the set
    // can free the record curl writes into.
    Active& started = *active_.emplace_back(std::move(a));
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
        active_.pop_back();
        return refuse("libcurl could not start the transfer");
    }
    started.multi = multi_;
    return transfer;
}

void CurlWeb::Pump() {
    for (auto& r : refused_) {
        if (auto t = r.owner.lock()) {
            t->result = WebResult::ConnectionError;
            t->error = std::move(r.error);
            t->done = true;
        }
    }
    refused_.clear();

    // Abort what nobody waits for any more.
    std::erase_if(active_, [](const std::unique_ptr<Active>& a) { return a->owner.expired(); });

    int running = 0;
    curl_multi_perform(multi_, &running);

    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto it = std::find_if(active_.begin(), active_.end(),
                               [e](const std::unique_ptr<Active>& a) { return a->easy == e; });
        if (it == active_.end()) continue;
        Active& a = **it;
        if (auto t = a.owner.lock()) {
            long status = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
            t->status = status;
            t->contentType = a.contentType;
            if (code != CURLE_OK) {
                t->result = WebResult::ConnectionError;
                t->error = a.errorBuffer[0] ? a.errorBuffer : curl_easy_strerror(code);
            } else if (status >= 400) {
                t->result = WebResult::ProtocolError;
                t->error = StatusLine(e, a.statusLine, status);
                t->body = std::move(a.received);
            } else {
                t->result = WebResult::Success;
                t->body = std::move(a.received);
            }
            t->done = true;
        }
        active_.erase(it);
    }
}

}  // namespace engine
