#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/backends/storage/UnnamedFile.h"

namespace engine {

// The next content of the file at `path`. It gathers out of sight and takes
// the old file's place in one step, so a reader, or the next start after a
// crash, finds the old content or the new one and never a mix. Missing folders
// are made. A failure leaves the old file as it was and throws a
// std::runtime_error that names the path and the reason.
class AtomicFile {
public:
    // Does not touch the disk yet.
    explicit AtomicFile(std::filesystem::path path) : path_(std::move(path)) {}

    void Append(std::string_view bytes);
    // Returns once the new content is in place and on the disk.
    void Commit();

private:
    std::filesystem::path Folder() const;
    UnnamedFile& Content();
    [[noreturn]] void Fail(const std::system_error& failure) const;

    std::filesystem::path path_;
    std::optional<UnnamedFile> content_;
};

}  // namespace engine
