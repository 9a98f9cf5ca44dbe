#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "engine/services/Settings.h"

namespace engine {

// Stored settings in one JSON object of text values. Values set without a
// Save() stay in memory; Shutdown() (an orderly exit) saves what is pending.
class JsonSettings : public Settings {
public:
    // Loads `file`. A missing file is an empty store. A file that cannot be
    // parsed is reported, moved aside as "<name>.corrupt" and the store starts
    // empty. A file that cannot be read, or not be moved aside, is reported
    // and left in place; the store starts empty and Save() fails while that
    // file is there.
    explicit JsonSettings(std::filesystem::path file);
    ~JsonSettings() override;
    JsonSettings(const JsonSettings&) = delete;
    JsonSettings& operator=(const JsonSettings&) = delete;

    bool HasKey(const std::string& key) const override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    // Writes every value atomically; throws std::runtime_error on failure.
    // Values that are not UTF-8 are stored as arrays of byte values.
    void Save() override;
    // Saves when something changed since the last save.
    void Shutdown();

    const std::filesystem::path& File() const { return file_; }

private:
    void Load();

    std::filesystem::path file_;
    std::map<std::string, std::string> values_;
    bool dirty_ = false;
    // Why the file on disk must not be replaced; empty when it may be.
    std::string blocked_;
};

}  // namespace engine
