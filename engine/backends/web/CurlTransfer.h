#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/backends/web/CurlHandle.h"
#include "engine/backends/web/Download.h"

namespace engine {

// The part of a download that is on the wire: a member of a libcurl transfer
// set for as long as it lives, feeding the download's body.
class CurlTransfer {
public:
    // Throws std::runtime_error when the request cannot be made.
    CurlTransfer(CURLM* multi, Download& download, const WebTimeouts& timeouts);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* Handle() const { return easy_.get(); }
    // Sets the download's result from the code that libcurl ended with.
    void End(CURLcode code);

private:
    struct ListDeleter {
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };

    template <void (CurlTransfer::*Take)(std::string_view)>
    static std::size_t Callback(char* data, std::size_t size, std::size_t count, void* self);
    void TakeHeader(std::string_view line);
    void TakeBody(std::string_view bytes);
    void AddHeader(const std::string& line);
    std::string TooLarge() const;

    CURLM* multi_;
    Download& download_;
    std::uint64_t received_ = 0;
    std::string statusLine_;
    char curlError_[CURL_ERROR_SIZE] = {};
    std::unique_ptr<curl_slist, ListDeleter> headers_;
    CurlHandle easy_;
};

}  // namespace engine
