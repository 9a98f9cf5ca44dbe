#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/services/Files.h"

namespace engine {

// Looks up an environment variable; nullptr when it is not set.
using EnvLookup = std::function<const char*(const char*)>;
const char* SystemEnv(const char* name);

// The user's home folder: $HOME, else the password database's entry.
std::filesystem::path HomeFolder(const EnvLookup& env = SystemEnv);

// The app's default persistent data folder: $XDG_DATA_HOME/pagina, else
// $HOME/.local/share/pagina.
std::filesystem::path DefaultDataFolder(const EnvLookup& env = SystemEnv);

// The data folder on the real disk.
class DiskFiles : public Files {
public:
    explicit DiskFiles(const std::filesystem::path& folder);

    std::string DataFolder() override { return folder_; }

private:
    std::string folder_;
};

}  // namespace engine
