/*
 * Keeps settings in two maps: reads and writes go to the live one, and Save() copies it whole into
 * the other. A value set after the last Save() is therefore readable but absent from Saved().
 */
#pragma once

#include <map>
#include <string>

#include "engine/services/Settings.h"

namespace engine::testkit {

// Settings in memory; Saved() tells what the last Save() would have put on disk.
class MemorySettings : public Settings {
public:
    bool HasKey(const std::string& key) const override { return values_.count(key) > 0; }
    std::string GetString(const std::string& key, const std::string& fallback = "") const override {
        auto it = values_.find(key);
        // A key stored with an empty text gives that text, not the fallback.
        return it == values_.end() ? fallback : it->second;
    }
    void SetString(const std::string& key, const std::string& value) override {
        values_[key] = value;
    }
    void Save() override {
        saved_ = values_;
        ++saves_;
    }

    int SaveCount() const { return saves_; }
    const std::map<std::string, std::string>& Saved() const { return saved_; }

private:
    std::map<std::string, std::string> values_;
    std::map<std::string, std::string> saved_;
    int saves_ = 0;
};

}  // namespace engine::testkit
