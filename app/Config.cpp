#include "app/Config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "engine/runtime/Log.h"

namespace engine {

namespace {

std::optional<std::string> Env(const EnvLookup& env, const char* name) {
    const char* v = env(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

std::optional<std::string> Option(int argc, char** argv, std::string_view name) {
    std::optional<std::string> found;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
            arg[name.size()] == '=')
            found = std::string(arg.substr(name.size() + 1));  // the last one wins
    }
    return found;
}

// Reads the file's values into `config`, all of them or none.
void ReadFile(const std::string& path, bool named, AppConfig& config) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Only a file that was asked for by name is missed.
        if (named) Log::Error("Config file " + path + " cannot be opened; using the defaults");
        return;
    }
    try {
        std::stringstream text;
        text << in.rdbuf();
        auto json = nlohmann::json::parse(text.str());
        if (!json.is_object()) throw std::runtime_error("not a JSON object");
        AppConfig read = config;
        std::pair<const char*, std::string*> keys[] = {{"firstServer", &read.firstServer},
                                                       {"secondServer", &read.secondServer},
                                                       {"dataFolder", &read.dataFolder}};
        for (auto& [key, field] : keys) {
            auto it = json.find(key);
            if (it == json.end()) continue;
            if (!it->is_string())
                throw std::runtime_error(std::string("\"") + key + "\" is not a text");
            *field = it->get<std::string>();
        }
        config = read;
    } catch (const std::exception& e) {
        Log::Error("Config file " + path + " is malformed (" + e.what() + "); using the defaults");
    }
}

}  // namespace

std::string DefaultConfigFile(const EnvLookup& env) {
    std::filesystem::path base;
    if (auto x = Env(env, "XDG_CONFIG_HOME"); x && std::filesystem::path(*x).is_absolute())
        base = *x;
    else
        base = HomeFolder(env) / ".config";
    return (base / "pagina" / "config.json").string();
}

AppConfig LoadConfig(int argc, char** argv, const EnvLookup& env) {
    AppConfig config;
    config.dataFolder = DefaultDataFolder(env).string();

    auto fromCommandLine = Option(argc, argv, "--config");
    auto fromEnv = Env(env, "PAGINA_CONFIG");
    bool named = fromCommandLine || fromEnv;
    config.configFile = fromCommandLine ? *fromCommandLine
                        : fromEnv       ? *fromEnv
                                        : DefaultConfigFile(env);
    ReadFile(config.configFile, named, config);

    std::tuple<const char*, const char*, std::string*> overrides[] = {
        {"PAGINA_FIRST_SERVER", "--first-server", &config.firstServer},
        {"PAGINA_SECOND_SERVER", "--second-server", &config.secondServer},
        {"PAGINA_DATA_FOLDER", "--data-folder", &config.dataFolder}};
    for (auto& [var, option, field] : overrides) {
        if (auto v = Env(env, var)) *field = *v;
        if (auto v = Option(argc, argv, option)) *field = *v;
    }
    return config;
}

}  // namespace engine
