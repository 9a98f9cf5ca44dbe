#pragma once

#include <fstream>
#include <string>

#include "engine/backends/ByteSource.h"

namespace engine::media {

// A clip in a local file.
class FileBytes : public ByteSource {
public:
    // Throws unless it is a plain file that can be read.
    explicit FileBytes(const std::string& path);

    std::size_t Read(std::int64_t offset, std::span<std::uint8_t> into) override;
    std::optional<std::int64_t> Size() const override { return size_; }

private:
    std::ifstream file_;
    std::int64_t size_;
};

}  // namespace engine::media
