#include "tools/server/FileAnswer.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace tools {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

std::string ContentType(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> kTypes = {
        {".txt", "text/plain; charset=utf-8"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".png", "image/png"},
        {".mp4", "video/mp4"},
    };
    const auto found = kTypes.find(file.extension());
    return found == kTypes.end() ? "application/octet-stream" : found->second;
}

// The server library takes a range at its word, even past the end of the body.
// Cuts it to `size` bytes; false when none of it is left. Several ranges at
// once get the whole file, as HTTP allows.
bool FitRange(httplib::Ranges& ranges, ssize_t size) {
    if (ranges.size() != 1) {
        ranges.clear();
        return true;
    }
    auto& [first, last] = ranges.front();
    if (first < 0) {
        first = std::max<ssize_t>(size - last, 0);  // "-N": the last N bytes
        last = size - 1;
    } else if (last < 0 || last >= size) {
        last = size - 1;
    }
    return first <= last;
}

// False, which drops the connection, when the file has shrunk or the peer is gone.
bool SendBlock(std::ifstream& in, std::size_t offset, std::size_t length, httplib::DataSink& sink) {
    std::array<char, kBlockSize> block;
    const std::size_t count = std::min(length, block.size());
    return in.seekg(std::streamoff(offset)).read(block.data(), std::streamsize(count)) &&
           sink.write(block.data(), count);
}

}  // namespace

void AnswerWithFile(const std::filesystem::path& file, const httplib::Request& request,
                    httplib::Response& response) {
    const auto in = std::make_shared<std::ifstream>(file, std::ios::binary | std::ios::ate);
    const ssize_t size = in->tellg();
    if (size < 0) {
        response.status = 403;
        return;
    }
    // The library reads the ranges back from its own, mutable, request.
    if (!FitRange(const_cast<httplib::Ranges&>(request.ranges), size)) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    response.set_header("Accept-Ranges", "bytes");
    if (size == 0) {
        response.set_content("", ContentType(file));  // to a provider, 0 means "length unknown"
        return;
    }
    response.set_content_provider(
        std::size_t(size), ContentType(file),
        [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return SendBlock(*in, offset, length, sink);
        });
}

}  // namespace tools
