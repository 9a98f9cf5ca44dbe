#include "engine/testing/TempFiles.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace engine::testkit {

TempFiles::TempFiles() {
    std::random_device rd;
    folder_ = std::filesystem::temp_directory_path() /
              ("pagina-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(folder_);
}

TempFiles::~TempFiles() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

void TempFiles::WriteAll(const std::string& path, std::span<const std::uint8_t> bytes) {
    ++writes_;
    auto tmp = path + ".tmp";
    bool ok = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("Could not write " + path);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        ok = bool(out);
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(tmp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        // Whatever failed, no half-written file stays behind.
        std::filesystem::remove(tmp, ec);
        throw std::runtime_error("Could not write " + path);
    }
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine::testkit
