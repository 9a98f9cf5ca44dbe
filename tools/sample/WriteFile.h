#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace tools::sample {

// Throws unless all of it was written.
inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    if (!(out << bytes).flush())
        throw std::runtime_error("'" + file.string() + "' could not be written");
}

}  // namespace tools::sample
