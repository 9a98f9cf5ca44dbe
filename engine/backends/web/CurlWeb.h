#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/WebTransport.h"

namespace engine {

// HTTP over the libcurl multi interface. Pump() moves every transfer on
// without blocking and without threads of its own, so many requests run side
// by side in the frame loop and complete in any order.
class CurlWeb : public WebTransport {
public:
    struct Options {
        long connectTimeoutSeconds = 30;
        // A transfer slower than 1 byte a second for this long is given up.
        long stallSeconds = 60;
        long maxRedirects = 10;
    };

    CurlWeb();
    explicit CurlWeb(Options options);
    ~CurlWeb() override;
    CurlWeb(const CurlWeb&) = delete;
    CurlWeb& operator=(const CurlWeb&) = delete;

    std::shared_ptr<WebTransfer> Start(const WebRequestDescription& desc) override;
    void Pump() override;

    // Transfers started and not yet completed or aborted.
    std::size_t InFlight() const { return active_.size() + refused_.size(); }

private:
    struct Active;
    struct Refused {
        std::weak_ptr<WebTransfer> owner;
        std::string error;
    };

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);

    Options options_;
    CURLM* multi_;
    std::vector<std::unique_ptr<Active>> active_;
    std::vector<Refused> refused_;
};

}  // namespace engine
