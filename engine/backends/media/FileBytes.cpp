/*
 * Reads byte ranges of a local file through one stream, which seeks afresh for each request.
 */
#include "engine/backends/media/FileBytes.h"

#include <filesystem>
#include <stdexcept>

namespace engine::media {

FileBytes::FileBytes(const std::string& path) {
    std::error_code error;
    size_ = std::int64_t(std::filesystem::file_size(path, error));
    if (!error) file_.open(path, std::ios::binary);
    if (!file_.is_open()) throw std::runtime_error("the file can't be read");
}

std::size_t FileBytes::Read(std::int64_t offset, std::span<std::uint8_t> into) {
    // A read cut short by the end sets failbit, which would make later seeks and reads fail.
    file_.clear();
    file_.seekg(offset).read(reinterpret_cast<char*>(into.data()), std::ssize(into));
    return std::size_t(file_.gcount());
}

}  // namespace engine::media
