/*
 * Gives each object a randomly named folder under the system's temporary directory and deletes it,
 * contents included, in the destructor, with free functions that read a file or list a folder.
 */
#include "engine/testing/TempFiles.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

namespace engine::testkit {

TempFiles::TempFiles() {
    std::random_device rd;
    folder_ = std::filesystem::temp_directory_path() /
              ("pagina-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(folder_);
}

TempFiles::~TempFiles() {
    // Passing an error_code makes a failed removal go unreported instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
}

}  // namespace engine::testkit
