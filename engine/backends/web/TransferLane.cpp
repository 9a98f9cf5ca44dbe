/*
 * Drives many curl transfers from one thread through a single multi handle. Add puts a download in
 * the mailbox and wakes the loop in Serve. Each round drops the cancelled transfers, lets curl
 * move bytes, hands on what has ended and then starts what waits, so places freed in a round can
 * be filled in the same one.
 */
#include "engine/backends/web/TransferLane.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/backends/web/CurlTransfer.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kRecentFor{1};
// An open download holds a socket, a file or both, and a process has about a thousand.
constexpr std::size_t kMaxOpen = 64;
// Nothing wakes the lane when a download stops counting or gives up its place.
constexpr int kLookAgainMs = 50;
constexpr int kIdleMs = 60'000;

struct Wake {
    CURLM* multi;
    void operator()() const { curl_multi_wakeup(multi); }
};

}  // namespace

// A transfer under way. `transfer` works on the download, so the pointer to it is built first and
// goes last. `onCancel` wakes the loop, which then removes the entry on its own thread.
struct TransferLane::Running {
    Running(CURLM* multi, std::shared_ptr<Download> started, const WebTimeouts& timeouts)
        : download(std::move(started)),
          transfer(multi, *download, timeouts),
          onCancel(download->cancelled, Wake{multi}) {}

    std::shared_ptr<Download> download;
    CurlTransfer transfer;
    std::stop_callback<Wake> onCancel;
    Clock::time_point start = Clock::now();
};

TransferLane::TransferLane(std::size_t width, WebTimeouts timeouts, Ended ended)
    : width_(width),
      timeouts_(timeouts),
      ended_(std::move(ended)),
      multi_(MakeCurlMultiHandle()),
      places_(kMaxOpen) {
    // Started in the body, when all members are built, because Serve uses them at once.
    thread_.Run([this](std::stop_token closing) { Serve(closing); }).Detach();
}

TransferLane::~TransferLane() = default;

void TransferLane::Add(std::shared_ptr<Download> download) {
    added_.Post(std::move(download));
    curl_multi_wakeup(multi_.get());
}

void TransferLane::Serve(std::stop_token closing) {
    // Without this wake-up, closing could wait for a whole idle poll.
    const std::stop_callback onClosing(closing, Wake{multi_.get()});
    while (!closing.stop_requested()) {
        running_.remove_if([](const Running& r) { return r.download->cancelled.stop_requested(); });
        int stillRunning = 0;
        curl_multi_perform(multi_.get(), &stillRunning);
        PassOnEnded();
        StartWaiting();
        // A wake-up sent before this call is not lost: curl makes the next poll return at once.
        curl_multi_poll(multi_.get(), nullptr, 0, waiting_.empty() ? kIdleMs : kLookAgainMs,
                        nullptr);
    }
}

void TransferLane::PassOnEnded() {
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
        const auto done = std::ranges::find(running_, message->easy_handle,
                                            [](const Running& r) { return r.transfer.Handle(); });
        // The result is read before the erase, as curl's message doesn't outlive the removal of
        // its handle. The download is moved out first, which keeps it alive while its transfer is
        // destroyed.
        done->transfer.End(message->data.result);
        auto download = std::move(done->download);
        running_.erase(done);
        ended_(std::move(download));
    }
}

void TransferLane::StartWaiting() {
    for (auto& download : added_.TakeAll()) waiting_.push_back(std::move(download));
    while (!waiting_.empty() && CountRecent() < width_) {
        // Taken before the queue is touched, so without a free place the download stays at the
        // front.
        Budget::Share place = places_.TryTake(1);
        if (!place) return;
        const auto download = std::move(waiting_.front());
        waiting_.pop_front();
        if (download->cancelled.stop_requested()) continue;
        // The place belongs to the download, not to the transfer, and so can stay taken after the
        // transfer has ended.
        download->place = std::move(place);
        try {
            running_.emplace_back(multi_.get(), download, timeouts_);
        } catch (const std::exception& failure) {
            // A transfer that can't start is reported like one that ended, so its owner still gets
            // a result.
            download->Fail(WebResult::ConnectionError, failure.what());
            ended_(download);
        }
    }
}

std::size_t TransferLane::CountRecent() const {
    // With a width of 4, four transfers begun half a second ago block a fifth; half a second later
    // they no longer count.
    const auto since = Clock::now() - kRecentFor;
    return std::ranges::count_if(running_, [since](const Running& r) { return r.start > since; });
}

}  // namespace engine
