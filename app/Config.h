#pragma once

#include <optional>
#include <string>

#include "content/ContentServer.h"
#include "engine/backends/storage/DiskFiles.h"

namespace app {

inline constexpr const char* kFirstScene = "Copertina";

// What one run of the program is told.
struct Config {
    std::string firstServer = content::Servers::kUnsetFirst;
    std::string secondServer = content::Servers::kUnsetSecond;
    std::string dataFolder;
    std::string configFile;  // the file the values were read from, or would be
    std::string camera;      // a device or a video file; empty for the machine's cameras
    std::string scene = kFirstScene;
    bool debug = false;
};

// Defaults, then the config file (keys "firstServer", "secondServer",
// "dataFolder"), then the environment (PAGINA_FIRST_SERVER,
// PAGINA_SECOND_SERVER, PAGINA_DATA_FOLDER), then the command line. The file is
// named by --config=, else PAGINA_CONFIG, else it is pagina/config.json in the
// user's configuration folder. One that cannot be used is reported and the
// values before it are kept.
//
// With --help it prints the options and gives nothing. A command line that it
// cannot read throws, with a sentence that says what to do.
std::optional<Config> LoadConfig(int argc, const char* const* argv,
                                 const engine::EnvLookup& env = engine::SystemEnv);

// Throws, with a sentence that says what to do, when the app cannot run so.
void CheckConfig(const Config& config);

}  // namespace app
