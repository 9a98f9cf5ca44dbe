/*
 * Stores the pieces of a download in one temporary file, each at its own offset, and keeps a map
 * of the ranges that are filled. Write puts the bytes on disk first and then joins their range
 * with those it meets, so the map never promises bytes that were not written. Read looks up the
 * range around an offset and stops at its end.
 */
#include "engine/backends/web/Spool.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engine/backends/storage/UnnamedFile.h"

namespace engine {

namespace {
// A server that never stops sending must not fill the disk.
constexpr std::int64_t kMostBytes = std::int64_t(2) << 30;

FileDescriptor OpenTemporaryFile() {
    try {
        return OpenUnnamed(std::filesystem::temp_directory_path());
    } catch (const std::system_error&) {
        throw std::runtime_error("no file can be made in the temporary folder");
    }
}
}  // namespace

Spool::Spool() : file_(OpenTemporaryFile()) {}

void Spool::Write(std::int64_t offset, std::span<const char> bytes) {
    // Subtracting here, instead of adding the size to `offset`, keeps a huge offset from
    // overflowing.
    if (offset > kMostBytes - std::ssize(bytes))
        throw std::runtime_error("the file is larger than 2 GB");
    if (::pwrite(file_.Get(), bytes.data(), bytes.size(), offset) != std::ssize(bytes))
        throw std::runtime_error("the temporary folder is full");

    std::int64_t start = offset, end = offset + std::ssize(bytes);
    // Goes back from the last part that starts at or before `end`. With 0-10 and 20-30 held,
    // writing 10-20 removes both and leaves 0-30.
    auto after = parts_.upper_bound(end);
    while (after != parts_.begin() && std::prev(after)->second >= start) {
        const auto touching = std::prev(after);
        start = std::min(start, touching->first);
        end = std::max(end, touching->second);
        parts_.erase(touching);
    }
    parts_.emplace(start, end);
}

std::size_t Spool::Read(std::int64_t offset, std::span<std::uint8_t> into) const {
    const auto after = parts_.upper_bound(offset);
    // Ends are exclusive: a part 0-10 has nothing to give at offset 10.
    if (after == parts_.begin() || std::prev(after)->second <= offset) return 0;
    const auto count = std::min(into.size(), std::size_t(std::prev(after)->second - offset));
    if (::pread(file_.Get(), into.data(), count, offset) != ssize_t(count))
        throw std::runtime_error("the temporary file can't be read");
    return count;
}

std::int64_t Spool::Held() const {
    std::int64_t held = 0;
    for (const auto& [start, end] : parts_) held += end - start;
    return held;
}

}  // namespace engine
