#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <stop_token>

#include "engine/backends/web/Budget.h"
#include "engine/backends/web/WebTimeouts.h"
#include "engine/runtime/Mailbox.h"
#include "engine/runtime/Workers.h"
#include "engine/services/WebTransport.h"

namespace engine {

struct Download;
class TransferLane;

// Above these sizes a request fails, and nothing of its body is read.
struct WebLimits {
    std::uint64_t textOrPictureBytes = 64ull << 20;
    std::uint64_t fileBytes = 2ull << 30;
};

// The web over libcurl. The main thread only hands requests in and takes
// answers out; bytes move, pictures are decoded and files are synced on other
// threads, in a bounded amount of memory:
//
//   texts, pictures -> quick lane -> decoders (pictures) -+-> Pump()
//   files           -> file lane  -> committer -----------+
//
// Pump() hands over one picture a frame, so whoever takes them can keep up.
class CurlWeb : public WebTransport {
public:
    explicit CurlWeb(WebLimits limits = {}, WebTimeouts timeouts = {});
    ~CurlWeb() override;

    std::shared_ptr<WebTransfer> Start(const WebRequestDescription& request) override;
    void Pump() override;

private:
    struct Delivery {
        std::weak_ptr<WebTransfer> owner;
        WebAnswer answer;
        Budget::Share pixels;
    };

    void Received(std::shared_ptr<Download> download);
    void ReadText(Download& download);
    void Decode(Download& download, std::stop_token closing);
    void CommitReceivedFiles();
    void Deliver(Download& download, Budget::Share pixels = nullptr);

    const WebLimits limits_;
    Budget bodyMemory_;
    Budget decodedPixels_;
    Mailbox<std::shared_ptr<Download>> receivedFiles_;
    Mailbox<Delivery> deliveries_;
    std::deque<Delivery> pictures_;  // each waits for a frame of its own

    // Threads come last, and after those they feed, so they end in the right order.
    Workers decoders_;
    Workers committer_{1};
    std::unique_ptr<TransferLane> quickLane_, fileLane_;
};

}  // namespace engine
