#include "engine/backends/storage/DiskFiles.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/backends/storage/AtomicFile.h"

namespace engine {

const char* SystemEnv(const char* name) { return std::getenv(name); }

namespace {
// XDG variables count only when set to an absolute path.
std::filesystem::path AbsoluteFrom(const EnvLookup& env, const char* name) {
    const char* v = env(name);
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

DiskFiles::DiskFiles(std::filesystem::path folder) {
    // The interface promises no trailing "/".
    std::string s = folder.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    folder_ = s;
}

std::string DiskFiles::DataFolder() {
    if (!created_) {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        if (ec || !std::filesystem::is_directory(folder_))
            throw std::runtime_error("Could not create the data folder " + folder_.string() + ": " +
                                     (ec ? ec.message() : "not a folder"));
        created_ = true;
    }
    return folder_.string();
}

void DiskFiles::WriteAll(const std::string& path, std::span<const std::uint8_t> bytes) {
    WriteFileAtomically(path, bytes);
}

}  // namespace engine
