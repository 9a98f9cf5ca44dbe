#pragma once

#include <string>

#include "content/ContentServer.h"
#include "engine/backends/storage/DiskFiles.h"

namespace engine {

// The app's configuration: the content servers' base addresses and the data
// folder. The servers' defaults resolve nowhere, so nothing is fetched until
// they are set.
struct AppConfig {
    std::string firstServer = content::Servers::kUnsetFirst;
    std::string secondServer = content::Servers::kUnsetSecond;
    std::string dataFolder;
    std::string configFile;  // the file the values were read from, or would be
};

// The config file's default place: $XDG_CONFIG_HOME/pagina/config.json, else
// $HOME/.config/pagina/config.json.
std::string DefaultConfigFile(const EnvLookup& env = SystemEnv);

// Defaults, then the config file (keys "firstServer", "secondServer",
// "dataFolder"), then the environment (PAGINA_FIRST_SERVER,
// PAGINA_SECOND_SERVER, PAGINA_DATA_FOLDER), then the command line
// (--first-server=, --second-server=, --data-folder=). The file is named by
// --config=, else PAGINA_CONFIG, else the default place. Options it does not
// know are left to the app. A config file that cannot be used is reported
// and the values before it are kept.
AppConfig LoadConfig(int argc, char** argv, const EnvLookup& env = SystemEnv);

}  // namespace engine
