#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "engine/backends/storage/FileDescriptor.h"

namespace engine {

// The parts of a download that have arrived, in whatever order. They lie in a
// temporary file without a name, which goes with this object or the process.
class Spool {
public:
    Spool();

    // Throws when the disk is full or the download grows beyond reason.
    void Write(std::int64_t offset, std::span<const char> bytes);
    // As many bytes as it holds from `offset` on without a gap.
    std::size_t Read(std::int64_t offset, std::span<std::uint8_t> into) const;
    // How many bytes it holds in all.
    std::int64_t Held() const;

private:
    FileDescriptor file_;
    std::map<std::int64_t, std::int64_t> parts_;  // start to end; no two touch
};

}  // namespace engine
