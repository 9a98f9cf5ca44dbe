/*
 * Serves a remote file for reading at any offset, by means of HTTP range requests. Read loops: it
 * answers from the spool if it can, and otherwise makes sure that a request is heading for the
 * offset and drives it a step with Receive. Bytes arrive in OnBytes, which reads the answer's head
 * first and then writes them to the spool at position_. A finished request goes to Conclude, which
 * settles the size, throws, or lets Read ask again. There is at most one request at a time.
 */
#include "engine/backends/web/HttpFile.h"

#include <charconv>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/backends/web/CurlHandle.h"
#include "engine/backends/web/Spool.h"

namespace engine {

namespace {
// Reading on this far is quicker than a new request.
constexpr std::int64_t kShortJump = 512 * 1024;
constexpr int kPollMilliseconds = 1000;
constexpr long kWhole = 200, kPart = 206, kPastTheEnd = 416;

// CURLE_OK counts as broken off because Conclude also asks about a part that ended well but
// brought nothing.
std::string Explain(CURLcode result) {
    switch (result) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return "the address is not an http or https address";
        case CURLE_PEER_FAILED_VERIFICATION:
            return "the server's certificate can't be trusted";
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return "the server can't be reached";
        case CURLE_OPERATION_TIMEDOUT:
            return "the server has stopped answering";
        case CURLE_OK:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            return "the server broke off the download";
        default:
            return std::string("the download failed: ") + curl_easy_strerror(result);
    }
}

std::optional<std::int64_t> NumberAfter(char mark, std::string_view text) {
    text.remove_prefix(text.find(mark) + 1);
    std::int64_t number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc())
        return std::nullopt;
    return number;
}

class HttpFile : public ByteSource {
public:
    HttpFile(std::string address, WebTimeouts timeouts, std::stop_token stop)
        : address_(std::move(address)), timeouts_(timeouts), stop_(std::move(stop)) {}
    ~HttpFile() override { EndRequest(); }

    // Returns 0 only when the size is known and the offset is at or past it; otherwise it goes on
    // until bytes come or something throws.
    std::size_t Read(std::int64_t offset, std::span<std::uint8_t> into) override {
        while (true) {
            if (const std::size_t count = spool_.Read(offset, into)) return count;
            if (size_ && offset >= *size_) return 0;
            if (!IsComing(offset)) Request(offset);
            Receive();
        }
    }

    std::optional<std::int64_t> Size() const override { return size_; }

private:
    // A whole answer reaches every later byte by itself, so it is kept however far the jump. With
    // a part at position 1,000,000, offset 1,400,000 is waited for, while 2,000,000, or anything
    // already passed, takes a new request.
    bool IsComing(std::int64_t offset) const {
        return request_ && offset >= position_ &&
               (status_ == kWhole || offset - position_ <= kShortJump);
    }

    void Request(std::int64_t offset) {
        EndRequest();
        request_ = MakeCurlHandle(address_, timeouts_);
        curl_easy_setopt(request_.get(), CURLOPT_RANGE, (std::to_string(offset) + "-").c_str());
        curl_easy_setopt(request_.get(), CURLOPT_WRITEFUNCTION, &HttpFile::OnBytes);
        curl_easy_setopt(request_.get(), CURLOPT_WRITEDATA, this);
        curl_multi_add_handle(multi_.get(), request_.get());
        position_ = offset;
        status_ = 0;
        heldBefore_ = spool_.Held();
    }

    void EndRequest() {
        if (request_) curl_multi_remove_handle(multi_.get(), request_.get());
        request_.reset();
    }

    // Waits for the request to get a step further.
    void Receive() {
        // Wakes the poll from the thread that requests the stop. If the stop came earlier, the
        // callback runs right here and the poll returns at once.
        const std::stop_callback wake(stop_, [this] { curl_multi_wakeup(multi_.get()); });
        curl_multi_poll(multi_.get(), nullptr, 0, kPollMilliseconds, nullptr);
        if (stop_.stop_requested()) throw std::runtime_error("the download was cancelled");
        int count = 0;
        curl_multi_perform(multi_.get(), &count);
        if (failure_) std::rethrow_exception(failure_);
        if (const CURLMsg* done = curl_multi_info_read(multi_.get(), &count))
            Conclude(done->data.result);
    }

    // A part that broke off after adding to the spool is no error: Read loops and asks for the
    // rest. A timeout, or a request that added nothing, throws, or else Read could ask for ever.
    void Conclude(CURLcode result) {
        if (result == CURLE_OK && status_ == 0) ReadHead();  // an answer without a body
        EndRequest();
        if (status_ == kPastTheEnd || (status_ == kWhole && result == CURLE_OK))
            size_ = position_;
        else if (result == CURLE_OPERATION_TIMEDOUT || spool_.Held() == heldBefore_)
            throw std::runtime_error(Explain(result));
    }

    void ReadHead() {
        curl_easy_getinfo(request_.get(), CURLINFO_RESPONSE_CODE, &status_);
        // The server has ignored the range and sends from the first byte. Asked for offset 5000,
        // it brings 0 to 4999 first, and these are spooled too.
        if (status_ == kWhole) {
            position_ = 0;
            curl_off_t length = -1;
            curl_easy_getinfo(request_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length >= 0) size_ = length;
        } else if (status_ == kPart) {
            curl_header* range = nullptr;  // "bytes 100-499/500"
            curl_easy_header(request_.get(), "Content-Range", 0, CURLH_HEADER, -1, &range);
            // A range that cannot be parsed compares unequal as well. Going on would store bytes
            // at the wrong offset.
            if (range == nullptr || NumberAfter(' ', range->value) != position_)
                throw std::runtime_error("the server sends another part than the one asked for");
            size_ = NumberAfter('/', range->value);
        } else if (status_ != kPastTheEnd) {
            throw std::runtime_error("the server answers with status " + std::to_string(status_));
        }
    }

    static std::size_t OnBytes(char* bytes, std::size_t, std::size_t count, void* self) {
        auto& file = *static_cast<HttpFile*>(self);
        try {
            if (file.status_ == 0) file.ReadHead();
            // The body of a 416 is not part of the file. Conclude goes by the status here, not by
            // the write error this causes.
            if (file.status_ == kPastTheEnd) return CURL_WRITEFUNC_ERROR;
            file.spool_.Write(file.position_, {bytes, count});
            file.position_ += std::int64_t(count);
            return count;
        } catch (...) {
            file.failure_ = std::current_exception();
            return CURL_WRITEFUNC_ERROR;
        }
    }

    const std::string address_;
    const WebTimeouts timeouts_;
    const std::stop_token stop_;
    Spool spool_;
    std::optional<std::int64_t> size_;
    std::exception_ptr failure_;  // it can't be thrown through the library
    CurlMultiHandle multi_ = MakeCurlMultiHandle();

    // The request under way.
    CurlHandle request_;
    long status_ = 0;            // until its head has come
    std::int64_t position_ = 0;  // of its next byte
    std::int64_t heldBefore_ = 0;
};
}  // namespace

std::unique_ptr<ByteSource> OpenHttpFile(std::string address, WebTimeouts timeouts,
                                         std::stop_token stop) {
    return std::make_unique<HttpFile>(std::move(address), timeouts, std::move(stop));
}

}  // namespace engine
