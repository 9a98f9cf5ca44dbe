#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

class Files {
public:
    virtual ~Files() = default;
    // The app's persistent data folder, created on first use; no trailing "/".
    virtual std::string DataFolder() = 0;
    // Replaces the whole file at `path` atomically: a reader sees the old
    // bytes or the new ones, never a mix. Throws std::runtime_error on failure.
    virtual void WriteAll(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace engine
