/*
 * Works out the folder for the app's data from the environment, with the password database as a
 * fallback for the home folder.
 */
#include "engine/backends/storage/DiskFiles.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {

const char* SystemEnv(const char* name) { return std::getenv(name); }

namespace {
// XDG variables count only when set to an absolute path.
std::filesystem::path AbsoluteFrom(const EnvLookup& env, const char* name) {
    const char* v = env(name);
    // Unset, empty and relative values all give an empty path, which sends DefaultDataFolder on to
    // the home folder.
    if (!v || !*v) return {};
    std::filesystem::path p(v);
    return p.is_absolute() ? p : std::filesystem::path();
}

}  // namespace

std::filesystem::path HomeFolder(const EnvLookup& env) {
    if (const char* h = env("HOME"); h && *h) return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

std::filesystem::path DefaultDataFolder(const EnvLookup& env) {
    auto xdg = AbsoluteFrom(env, "XDG_DATA_HOME");
    if (!xdg.empty()) return xdg / "pagina";
    return HomeFolder(env) / ".local" / "share" / "pagina";
}

// Trailing slashes go, but a lone one stays: "/data//" becomes "/data", and "/" remains the root.
DiskFiles::DiskFiles(const std::filesystem::path& folder) : folder_(folder) {
    while (folder_.size() > 1 && folder_.ends_with('/')) folder_.pop_back();
}

}  // namespace engine
