/*
 * Works out the configuration from its layered sources and checks that the app can run with it.
 * One table of settings, each with its Config field and its name in every source, drives the file,
 * the environment and the command line alike. LoadConfig parses the command line first, since it
 * may name the config file, but applies the tabled options last. CheckConfig is a separate step
 * that throws on the first problem it finds.
 */
#include "app/Config.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>

#include "app/Scenes.h"
#include "engine/runtime/Log.h"

namespace app {

namespace {

// A value that the file, the environment and the command line can each give.
struct Setting {
    // The member the value is stored in, reached as config.*setting.field. It also identifies the
    // setting: CheckConfig compares it with the server a scene asks for.
    std::string Config::*field;
    const char *key, *variable, *option, *kind, *help;
};
constexpr Setting kFirstServer{
    &Config::firstServer, "firstServer", "PAGINA_FIRST_SERVER",
    "--first-server",     "URL",         "Base address of the content server, ending in /"};
constexpr Setting kSecondServer{&Config::secondServer,
                                "secondServer",
                                "PAGINA_SECOND_SERVER",
                                "--second-server",
                                "URL",
                                "Base address of the Intro scene's server, ending in PG/"};
constexpr Setting kDataFolder{
    &Config::dataFolder, "dataFolder", "PAGINA_DATA_FOLDER",
    "--data-folder",     "FOLDER",     "Where the settings and the last clip are kept"};
constexpr Setting kSettings[] = {kFirstServer, kSecondServer, kDataFolder};

// An unset variable and an empty one both give an empty string, and the callers treat that as not
// given.
std::string Variable(const engine::EnvLookup& env, const char* name) {
    const char* value = env(name);
    return value ? value : "";
}

std::string SceneList() {
    std::string list;
    for (const auto& scene : Scenes()) list += (list.empty() ? "" : ", ") + std::string(scene.name);
    return list;
}

std::string DefaultConfigFile(const engine::EnvLookup& env) {
    std::filesystem::path folder = Variable(env, "XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME is passed over. With it set to "conf", the result is
    // still .config/pagina/config.json in the home folder.
    if (!folder.is_absolute()) folder = engine::HomeFolder(env) / ".config";
    return folder / "pagina" / "config.json";
}

// Takes all of the file's values or none. Only a file that was asked for by name is missed.
void ReadConfigFile(Config& config, bool named) {
    const auto refuse = [&](const std::string& why) {
        engine::Log::Error("the config file " + config.configFile + " is not used: " + why);
    };
    std::error_code ignored;
    std::ifstream file(config.configFile, std::ios::binary);
    // Opening a directory as a stream can succeed and fail only on reading, so it is tested for
    // separately. The error code keeps that test from throwing.
    if (!file || std::filesystem::is_directory(config.configFile, ignored)) {
        if (named) refuse("it cannot be opened");
        return;
    }
    // The last argument turns parse exceptions off. Broken JSON then gives a discarded value,
    // which is not an object and is refused on the next line.
    const auto json = nlohmann::json::parse(file, nullptr, false);
    if (!json.is_object()) return refuse("it is not a JSON object");
    // Values collect in a copy, so a refusal halfway leaves the caller's configuration as it was:
    // a good firstServer followed by a number for dataFolder changes neither.
    Config read = config;
    for (const Setting& setting : kSettings) {
        const auto value = json.find(setting.key);
        if (value == json.end()) continue;
        if (!value->is_string()) return refuse(std::string(setting.key) + " is not a text");
        // An empty text does replace the earlier value here, unlike an empty environment variable.
        read.*setting.field = value->get<std::string>();
    }
    config = read;
}

void CheckServer(const Config& config, const Setting& server, bool needed) {
    const std::string& address = config.*server.field;
    const std::string option = server.option;
    // A value equal to the built-in default counts as not set, whichever source it came from.
    if (needed && address == Config().*server.field)
        throw std::runtime_error("no content server is set: give its base address with " + option +
                                 "=URL, or as " + server.key + " in " + config.configFile);
    static const std::regex form("https?://[^/?#]+/([^?#]*/)?", std::regex::icase);
    if (!std::regex_match(address, form))
        throw std::runtime_error("'" + address + "' is not a base address: give " + option +
                                 " one that begins with http:// or https:// and ends in /");
}

}  // namespace

std::optional<Config> LoadConfig(int argc, const char* const* argv, const engine::EnvLookup& env) {
    Config config;
    // Filled in before parsing, so that --config overwrites it when given and leaves it alone
    // otherwise.
    config.configFile = Variable(env, "PAGINA_CONFIG");

    CLI::App options("The augmented-reality companion for printed books.", "pagina");
    // Covers the options added from here on: when one is repeated, the last value counts instead
    // of causing an error.
    options.option_defaults()->take_last();
    // These options are not bound to a field. Their values are fetched further down, after the
    // file and the environment have been applied.
    for (const Setting& setting : kSettings)
        options.add_option(setting.option)->description(setting.help)->type_name(setting.kind);
    options
        .add_option("--config", config.configFile,
                    "A JSON file with firstServer, secondServer, dataFolder")
        ->type_name("FILE");
    options
        .add_option("--camera", config.camera,
                    "A camera such as /dev/video0, or a video file to use as one")
        ->type_name("PATH");
    options.add_option("--scene", config.scene, "The first scene: " + SceneList())
        ->type_name("NAME");
    options.add_flag("--debug", config.debug, "Show the scanner's developer buttons");
    // CallForHelp and ExtrasError both derive from ParseError, so their handlers have to come
    // before the general one.
    try {
        options.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << options.help();
        return std::nullopt;
    } catch (const CLI::ExtrasError&) {
        throw std::runtime_error("there is no option '" + options.remaining().at(0) +
                                 "': see pagina --help");
    } catch (const CLI::ParseError& e) {
        throw std::runtime_error("the command line cannot be read (" + std::string(e.what()) +
                                 "): see pagina --help");
    }

    config.dataFolder = engine::DefaultDataFolder(env);
    // Noted before the default path is filled in, because a missing file is reported only if
    // somebody asked for it.
    const bool named = !config.configFile.empty();
    if (!named) config.configFile = DefaultConfigFile(env);
    ReadConfigFile(config, named);
    for (const Setting& setting : kSettings) {
        // The environment is applied first and the command line second: with PAGINA_DATA_FOLDER=/a
        // and --data-folder=/b the folder is /b. An option that was not given converts to false
        // and changes nothing.
        if (auto value = Variable(env, setting.variable); !value.empty())
            config.*setting.field = value;
        if (const auto* given = options[setting.option]; *given)
            config.*setting.field = given->as<std::string>();
    }
    return config;
}

void CheckConfig(const Config& config) {
    const auto scenes = Scenes();
    const auto scene = std::ranges::find(scenes, config.scene, &SceneEntry::name);
    if (scene == scenes.end())
        throw std::runtime_error("there is no scene '" + config.scene + "': give --scene one of " +
                                 SceneList());
    // A scene names the server it needs by member pointer. A null one, as for "Scanner", equals
    // neither field, so that scene runs with both addresses unset.
    CheckServer(config, kFirstServer, scene->server == kFirstServer.field);
    CheckServer(config, kSecondServer, scene->server == kSecondServer.field);
    if (config.dataFolder.empty())
        throw std::runtime_error("the data folder is not set: give one with --data-folder=FOLDER");
    // With an error code these calls return false instead of throwing, so a path that cannot be
    // examined is reported as absent.
    std::error_code ignored;
    if (!config.camera.empty() && (!std::filesystem::exists(config.camera, ignored) ||
                                   std::filesystem::is_directory(config.camera, ignored)))
        throw std::runtime_error("there is no camera or video file '" + config.camera +
                                 "': give --camera a device such as /dev/video0, or a video file");
}

}  // namespace app
