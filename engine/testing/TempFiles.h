#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/Files.h"

namespace engine::testkit {

// The whole file's bytes; empty when it can't be read.
std::string ReadFile(const std::filesystem::path& path);

// A data folder of its own under the system's temporary folder, removed
// again with the object. Writes go to disk for real.
class TempFiles : public Files {
public:
    TempFiles();
    ~TempFiles() override;
    std::string DataFolder() override { return folder_.string(); }
    void WriteAll(const std::string& path, std::span<const std::uint8_t> bytes) override;

    std::string Read(const std::string& path) const { return ReadFile(path); }
    int WriteCount() const { return writes_; }

private:
    std::filesystem::path folder_;
    int writes_ = 0;
};

}  // namespace engine::testkit
