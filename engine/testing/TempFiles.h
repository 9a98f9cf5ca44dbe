#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/Files.h"

namespace engine::testkit {

// The whole file's bytes; empty when it can't be read.
std::string ReadFile(const std::filesystem::path& path);
// What a folder lists, hidden files too, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& folder);

// A data folder of its own under the system's temporary folder, removed
// again with the object.
class TempFiles : public Files {
public:
    TempFiles();
    ~TempFiles() override;
    std::string DataFolder() override { return folder_.string(); }

    std::string Read(const std::string& path) const { return ReadFile(path); }

private:
    std::filesystem::path folder_;
};

}  // namespace engine::testkit
