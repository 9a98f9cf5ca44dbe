#pragma once

#include <string>

namespace engine {

// Stored key-value settings. A missing key differs from a stored empty text;
// a value set without Save() lives in memory only until an orderly shutdown.
class Settings {
public:
    virtual ~Settings() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    // The stored text, or `fallback` when the key holds nothing.
    virtual std::string GetString(const std::string& key,
                                  const std::string& fallback = "") const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    // Writes what is pending to disk.
    virtual void Save() = 0;
};

}  // namespace engine
