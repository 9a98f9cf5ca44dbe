/*
 * Sends each request from Start through a transfer lane to Received, which passes it on by
 * content: texts are answered there, pictures go to the decoders and files to the committer.
 * Successes and failures meet in Deliver, which posts them to a mailbox that Pump empties on the
 * main thread. Cancelled downloads drop out without an answer. A picture's share of the pixel
 * budget travels with it, so decoding is held back until Pump has let earlier pictures go.
 */
#include "engine/backends/web/CurlWeb.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/backends/picture/DecodePicture.h"
#include "engine/backends/web/CommitFiles.h"
#include "engine/backends/web/TransferLane.h"

namespace engine {
namespace {

// Files get fewer connections: it is the texts and pictures that somebody waits for.
constexpr std::size_t kQuickLaneWidth = 8;
constexpr std::size_t kFileLaneWidth = 4;
constexpr std::size_t kBodyMemoryBytes = 64 << 20;
// Being decoded or waiting for their frame. A picture above the budget goes alone.
constexpr std::size_t kDecodedPictures = 4;
constexpr std::size_t kDecodedPixels = 16'000'000;

void HandOver(const std::weak_ptr<WebTransfer>& owner, WebAnswer answer) {
    // The requester may have let go of the transfer by now; the answer is then dropped.
    if (const auto transfer = owner.lock()) transfer->answer = std::move(answer);
}

}  // namespace

CurlWeb::CurlWeb(WebLimits limits, WebTimeouts timeouts)
    : limits_(limits),
      bodyMemory_(kBodyMemoryBytes),
      decodedPixels_(kDecodedPixels),
      decoders_(kDecodedPictures) {
    const auto received = std::bind_front(&CurlWeb::Received, this);
    quickLane_ = std::make_unique<TransferLane>(kQuickLaneWidth, timeouts, received);
    fileLane_ = std::make_unique<TransferLane>(kFileLaneWidth, timeouts, received);
}

CurlWeb::~CurlWeb() = default;

std::shared_ptr<WebTransfer> CurlWeb::Start(const WebRequestDescription& request) {
    // The Job and the download's token share this source, so a stop requested on it shows at each
    // check of `cancelled`.
    const std::stop_source cancel;
    auto transfer = std::make_shared<WebTransfer>();
    transfer->work = Job(cancel);
    auto download = [&](std::uint64_t maxBytes, Download::Body body) {
        return std::make_shared<Download>(
            Download{request, transfer, cancel.get_token(), maxBytes, std::move(body)});
    };
    if (request.content == WebContent::File)
        fileLane_->Add(download(limits_.fileBytes, AtomicFile(request.file)));
    else
        quickLane_->Add(download(limits_.textOrPictureBytes, BodyBuffer(bodyMemory_)));
    return transfer;
}

void CurlWeb::Pump() {
    for (Delivery& delivery : deliveries_.TakeAll()) {
        // A picture that failed has none in its answer, so it goes out at once, ahead of those
        // queued.
        if (delivery.answer.picture)
            pictures_.push_back(std::move(delivery));
        else
            HandOver(delivery.owner, std::move(delivery.answer));
    }
    if (!pictures_.empty()) {
        HandOver(pictures_.front().owner, std::move(pictures_.front().answer));
        // This also gives back the pixel share, which may let a waiting decoder go on.
        pictures_.pop_front();
    }
}

// ---- off the main thread from here on

void CurlWeb::Received(std::shared_ptr<Download> download) {
    if (download->answer.result != WebResult::Success) return Deliver(*download);
    switch (download->request.content) {
        case WebContent::Text:
            ReadText(*download);
            break;
        case WebContent::Picture:
            decoders_.Run([this, download](std::stop_token closing) { Decode(*download, closing); })
                .Detach();
            break;
        case WebContent::File:
            // Posted before the run is asked for, so that the run finds it. One run takes all that
            // is waiting, so a later one may find nothing.
            receivedFiles_.Post(std::move(download));
            committer_.Run([this](std::stop_token) { CommitReceivedFiles(); }).Detach();
            break;
    }
}

void CurlWeb::ReadText(Download& download) {
    try {
        download.answer.body = std::get<BodyBuffer>(download.body).View();
    } catch (const std::exception& failure) {
        download.Fail(WebResult::ConnectionError, failure.what());
    }
    Deliver(download);
}

void CurlWeb::Decode(Download& download, std::stop_token closing) {
    if (download.cancelled.stop_requested()) return;
    Budget::Share pixels;
    try {
        const std::string_view bytes = std::get<BodyBuffer>(download.body).View();
        // The charge lies between 4,000,000 and 16,000,000 pixels. A picture of 1,000,000 costs
        // 4,000,000, so at most four hold a share at once. One of 20,000,000 costs the whole
        // budget; asking for its true size would wait for ever.
        pixels = decodedPixels_.Take(
            std::clamp(CountPixels(bytes), kDecodedPixels / kDecodedPictures, kDecodedPixels),
            closing);
        // Only closing ends the wait above, so a cancellation that came meanwhile is looked for
        // here.
        if (!pixels || download.cancelled.stop_requested()) return;
        download.answer.picture = DecodePicture(bytes);
        download.answer.picture->readable = download.request.readable;
    } catch (const std::exception& failure) {
        download.Fail(WebResult::DataProcessingError, failure.what());
    }
    Deliver(download, std::move(pixels));
}

void CurlWeb::CommitReceivedFiles() {
    const auto downloads = receivedFiles_.TakeAll();
    CommitFiles(downloads);
    // Delivered only now, because the commit may have turned a success into a write error.
    for (const auto& download : downloads) Deliver(*download);
}

void CurlWeb::Deliver(Download& download, Budget::Share pixels) {
    if (download.cancelled.stop_requested()) return;
    deliveries_.Post({download.owner, std::move(download.answer), std::move(pixels)});
}

}  // namespace engine
