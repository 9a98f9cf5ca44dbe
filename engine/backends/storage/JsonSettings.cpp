/*
 * Keeps text settings in a map in memory and mirrors them to one JSON file. The constructor reads
 * the file once; after that lookups and SetString touch only the map, and SetString marks it
 * dirty. Save writes the whole map, so changes others make to the file after loading are lost.
 * Shutdown, which the destructor also calls, saves only while the map is dirty. A failed load may
 * leave its reason in blocked_, and Save then refuses to write while anything exists at that path.
 */
#include "engine/backends/storage/JsonSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/backends/storage/AtomicFile.h"
#include "engine/backends/storage/FileDescriptor.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Text.h"

namespace engine {

namespace {

// A value may hold any bytes (a code scanned from print): UTF-8 is kept as a
// JSON text, anything else as an array of its byte values.
nlohmann::json ToJson(const std::string& value) {
    if (IsUtf8(value)) return value;
    auto bytes = nlohmann::json::array();
    // Going through unsigned char keeps bytes above 127 positive: a lone 0xE9 is stored as [233],
    // which Parse accepts.
    for (unsigned char c : value) bytes.push_back(int(c));
    return bytes;
}

std::map<std::string, std::string> Parse(const std::string& text) {
    // Without exceptions a syntax error gives a discarded value, which is no object, so broken or
    // empty text ends in the same error as a top-level array.
    auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) throw std::runtime_error("it is not a JSON object");
    std::map<std::string, std::string> values;
    for (auto& [key, value] : json.items()) {
        auto bad = [&key] {
            return std::runtime_error("the value of \"" + key + "\" is not a text");
        };
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (value.is_array()) {
            std::string bytes;
            for (auto& b : value) {
                if (!b.is_number_integer() || b.get<long long>() < 0 || b.get<long long>() > 255)
                    throw bad();
                bytes += char(b.get<int>());
            }
            values[key] = std::move(bytes);
        } else {
            throw bad();
        }
    }
    return values;
}

std::string ReadWhole(const std::filesystem::path& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string text;
    char buffer[8192];
    while (auto size = CheckCall(TEMP_FAILURE_RETRY(::read(file.Get(), buffer, sizeof buffer))))
        text.append(buffer, std::size_t(size));
    return text;
}

// A free name beside `file` for keeping a bad file, so no earlier one is lost.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    std::filesystem::path aside = file.string() + ".corrupt";
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a taken name. With
    // x.corrupt and x.corrupt.1 present, the result is x.corrupt.2.
    for (int i = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++i)
        aside = file.string() + ".corrupt." + std::to_string(i);
    return aside;
}

}  // namespace

JsonSettings::JsonSettings(std::filesystem::path file) : file_(std::move(file)) { Load(); }

JsonSettings::~JsonSettings() {
    try {
        Shutdown();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void JsonSettings::Load() {
    std::error_code ec;
    auto status = std::filesystem::status(file_, ec);
    // Only a file known to be missing ends here; after any other failure of status() the read is
    // still tried, and its error sets blocked_.
    if (status.type() == std::filesystem::file_type::not_found) return;

    std::string text;
    try {
        text = ReadWhole(file_);
    } catch (const std::exception& e) {
        // Maybe only for now (permissions, a failing disk): the file stays
        // where it is, and no save may replace it.
        blocked_ = "it cannot be read (" + std::string(e.what()) + ")";
        Log::Error("the settings file " + file_.string() + " " + blocked_ +
                   "; starting with empty settings");
        return;
    }
    std::string reason;
    try {
        values_ = Parse(text);
        return;
    } catch (const std::exception& e) {
        reason = e.what();
    }
    values_.clear();
    auto aside = AsideName(file_);
    std::filesystem::rename(file_, aside, ec);
    // After a successful move the path is free, so blocked_ stays empty and the next Save() may
    // create a new file.
    if (ec) blocked_ = "it is unusable and could not be moved aside (" + ec.message() + ")";
    Log::Error("the settings file " + file_.string() + " is unusable (" + reason + "); " +
               (ec ? "could not move it aside: " + ec.message() : "kept as " + aside.string()) +
               "; starting with empty settings");
}

bool JsonSettings::HasKey(const std::string& key) const { return values_.count(key) > 0; }

std::string JsonSettings::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void JsonSettings::SetString(const std::string& key, const std::string& value) {
    auto [it, added] = values_.try_emplace(key, value);
    // Setting the value a key already has leaves dirty_ alone, so it causes no write at
    // Shutdown().
    if (!added && it->second == value) return;
    it->second = value;
    dirty_ = true;
}

void JsonSettings::Save() {
    if (!blocked_.empty()) {
        // The file we could not load is never overwritten; once it is gone
        // the values can be written.
        std::error_code ec;
        auto status = std::filesystem::symlink_status(file_, ec);
        if (status.type() != std::filesystem::file_type::not_found)
            throw std::runtime_error("the settings file " + file_.string() +
                                     " is not replaced, because " + blocked_);
        blocked_.clear();
    }
    auto json = nlohmann::json::object();
    for (auto& [key, value] : values_) {
        // JSON names cannot use the byte array form, and dump() would throw its own exception
        // type, which is not a std::runtime_error.
        if (!IsUtf8(key)) throw std::runtime_error("the name of a setting is not UTF-8");
        json[key] = ToJson(value);
    }
    AtomicFile file(file_);
    file.Append(json.dump(2) + "\n");
    file.Commit();
    // Reached only when nothing threw, so after a failed save the values stay pending for the next
    // try.
    dirty_ = false;
}

void JsonSettings::Shutdown() {
    if (dirty_) Save();
}

}  // namespace engine
