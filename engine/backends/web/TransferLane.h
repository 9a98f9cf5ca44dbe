#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <stop_token>

#include "engine/backends/web/Budget.h"
#include "engine/backends/web/CurlHandle.h"
#include "engine/backends/web/Download.h"
#include "engine/runtime/Mailbox.h"
#include "engine/runtime/Workers.h"

namespace engine {

// Moves the bytes of downloads, side by side, on a thread of its own. They
// start in the order they were added, `width` at a time. One that takes longer
// than a second no longer counts, so slow ones don't hold up the rest.
class TransferLane {
public:
    // Called on the lane's thread, with the download's result set. A download
    // that is cancelled is dropped instead.
    using Ended = std::function<void(std::shared_ptr<Download>)>;

    TransferLane(std::size_t width, WebTimeouts timeouts, Ended ended);
    // Drops every download, without waiting for the network.
    ~TransferLane();

    void Add(std::shared_ptr<Download> download);

private:
    struct Running;

    void Serve(std::stop_token closing);
    void PassOnEnded();
    void StartWaiting();
    std::size_t CountRecent() const;

    const std::size_t width_;
    const WebTimeouts timeouts_;
    const Ended ended_;
    const CurlMultiHandle multi_;
    Budget places_;
    Mailbox<std::shared_ptr<Download>> added_;

    // The lane's thread alone touches these.
    std::deque<std::shared_ptr<Download>> waiting_;
    std::list<Running> running_;

    Workers thread_{1};  // last, so it ends before what it works on
};

}  // namespace engine
