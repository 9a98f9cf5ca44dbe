/*
 * Makes libcurl's easy and multi handles, the easy ones with a common set of options, and throws
 * where libcurl returns null. Both makers initialise the library first.
 */
#include "engine/backends/web/CurlHandle.h"

#include <stdexcept>

#include "engine/backends/web/EncodeAddress.h"

namespace engine {
namespace {

constexpr long kMaxRedirects = 10;
constexpr const char* kProtocols = "http,https";

// A function-local static is initialised once even when threads race for it, and the kept result
// makes later callers throw too if it failed.
void InitCurlOnce() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) throw std::runtime_error("libcurl could not be initialised");
}

}  // namespace

CurlHandle MakeCurlHandle(std::string_view address, const WebTimeouts& timeouts) {
    InitCurlOnce();
    CurlHandle handle(curl_easy_init());
    CURL* easy = handle.get();
    if (!easy) throw std::runtime_error("libcurl could not make a transfer");

    // libcurl copies string options, so the temporary may die after this call.
    curl_easy_setopt(easy, CURLOPT_URL, EncodeAddress(address).c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "pagina");
    // Without this libcurl may use signals for timeouts, which does not suit a program with
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Letting go of a transfer must not wait for a host name to be resolved.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);

    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);

    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeouts.connectSeconds);
    // Gives up after stallSeconds below one byte a second, so a long download that keeps moving is
    // not cut off for its length.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeouts.stallSeconds);
    return handle;
}

CurlMultiHandle MakeCurlMultiHandle() {
    InitCurlOnce();
    CurlMultiHandle multi(curl_multi_init());
    if (!multi) throw std::runtime_error("libcurl could not make a set of transfers");
    return multi;
}

}  // namespace engine
