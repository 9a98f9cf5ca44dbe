#pragma once

#include <curl/curl.h>

#include <memory>
#include <string_view>

#include "engine/backends/web/WebTimeouts.h"

namespace engine {

struct CurlDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using CurlMultiHandle = std::unique_ptr<CURLM, CurlMultiDeleter>;

// A GET of `address`, as every transfer of ours is made: HTTP and HTTPS only,
// also after a redirect; the peer's certificate and name checked; never
// hanging for ever; fit for any thread. Throws when libcurl cannot make one.
CurlHandle MakeCurlHandle(std::string_view address, const WebTimeouts& timeouts = {});

// An empty set of transfers. Throws when libcurl cannot make one.
CurlMultiHandle MakeCurlMultiHandle();

}  // namespace engine
