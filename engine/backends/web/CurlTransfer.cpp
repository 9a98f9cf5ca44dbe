/*
 * Ties one Download to a libcurl easy handle. The constructor sets up the request and adds it to
 * the multi set; from then on libcurl calls back with header lines and body bytes, which go to
 * statusLine_ and the download's body. At the end, End turns libcurl's code into an answer. The
 * result in that answer steers it all: once it is no longer InProgress, the callbacks stop the
 * transfer and End changes nothing.
 */
#include "engine/backends/web/CurlTransfer.h"

#include <stdexcept>

namespace engine {
namespace {

constexpr long kReceiveBufferBytes = 256 << 10;

}  // namespace

CurlTransfer::CurlTransfer(CURLM* multi, Download& download, const WebTimeouts& timeouts)
    : multi_(multi), download_(download), easy_(MakeCurlHandle(download.request.url, timeouts)) {
    CURL* easy = easy_.get();
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, curlError_);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Callback<&CurlTransfer::TakeHeader>);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Callback<&CurlTransfer::TakeBody>);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    // Neither an error page nor a body that is announced as too large is fetched.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(download.maxBytes));

    const WebRequestDescription& request = download.request;
    for (const auto& [name, value] : request.headers) AddHeader(name + ": " + value);
    if (request.method == WebMethod::Post) {
        AddHeader("Expect:");  // no waiting for a "100 Continue" before a large form
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        // libcurl keeps this pointer without copying the bytes, so the request's body must stay as
        // it is while the transfer lives.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
    }
    // Set after the last AddHeader, because the first one creates the list; without headers it is
    // null.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers_.get());

    if (curl_multi_add_handle(multi_, easy) != CURLM_OK)
        throw std::runtime_error("libcurl could not start the transfer");
}

// The handle has to leave the set before easy_ is cleaned up, which happens after this body.
CurlTransfer::~CurlTransfer() { curl_multi_remove_handle(multi_, easy_.get()); }

void CurlTransfer::End(CURLcode code) {
    if (download_.answer.result != WebResult::InProgress) return;  // a callback has failed it
    long status = 0;
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    // Looked at before the code, because FAILONERROR makes libcurl report such a status as an
    // error as well, and the status line says more.
    if (status >= 400) {
        download_.Fail(WebResult::ProtocolError, statusLine_);
    } else if (code == CURLE_FILESIZE_EXCEEDED) {
        download_.Fail(WebResult::ConnectionError, TooLarge());
    } else if (code != CURLE_OK) {
        // libcurl may leave its buffer empty; the general text for the code then stands in.
        download_.Fail(WebResult::ConnectionError,
                       *curlError_ ? curlError_ : curl_easy_strerror(code));
    } else {
        const char* contentType = nullptr;
        curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_TYPE, &contentType);
        download_.answer = {.result = WebResult::Success,
                            .contentType = contentType ? contentType : ""};
    }
}

// No exception may cross libcurl's C frames; taking fewer bytes than it offers
// makes it end the transfer.
template <void (CurlTransfer::*Take)(std::string_view)>
std::size_t CurlTransfer::Callback(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    try {
        (transfer.*Take)({data, size * count});
    } catch (const std::exception& failure) {
        const bool toFile = transfer.download_.request.content == WebContent::File;
        transfer.download_.Fail(toFile ? WebResult::WriteError : WebResult::ConnectionError,
                                failure.what());
    }
    return transfer.download_.answer.result == WebResult::InProgress ? size * count : 0;
}

void CurlTransfer::TakeHeader(std::string_view line) {
    // After an interim answer or a redirect another status line follows; the last one counts.
    if (line.starts_with("HTTP/")) statusLine_ = line.substr(0, line.find_last_not_of(" \r\n") + 1);
}

void CurlTransfer::TakeBody(std::string_view bytes) {
    // Counted as the bytes come, since a server may announce no length. With a limit of 10, chunks
    // of 6 and 5 fail at 11, and the second is not appended.
    received_ += bytes.size();
    if (received_ > download_.maxBytes)
        download_.Fail(WebResult::ConnectionError, TooLarge());
    else
        std::visit([bytes](auto& body) { body.Append(bytes); }, download_.body);
}

void CurlTransfer::AddHeader(const std::string& line) {
    // A line break would smuggle further header lines into the request.
    if (line.find_first_of("\r\n") != std::string::npos)
        throw std::runtime_error("a request header holds a line break");
    // Appending to an existing list returns the head that headers_ already owns, so only the first
    // call has a new one to keep. On null the old list is left intact.
    curl_slist* list = curl_slist_append(headers_.get(), line.c_str());
    if (!list) throw std::runtime_error("libcurl could not add a request header");
    if (!headers_) headers_.reset(list);
}

std::string CurlTransfer::TooLarge() const {
    // The shift gives whole megabytes of 1024 * 1024 bytes: 67108864 becomes 64.
    return "the answer from " + download_.request.url + " is larger than " +
           std::to_string(download_.maxBytes >> 20) + " MB";
}

}  // namespace engine
