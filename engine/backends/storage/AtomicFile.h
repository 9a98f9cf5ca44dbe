#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace engine {

// Replaces the file at `path` with `bytes` so that a reader, or the next start
// after a crash, sees the old content or the new one and never a torn file:
// a temporary file beside the target is written, flushed to disk and renamed
// over it, then the folder is flushed too. The folder must exist. On failure
// the temporary file is removed, the old file stays as it was, and a
// std::runtime_error names the path and the reason.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace engine
