/*
 * Keeps text settings in a map and stores them in one JSON file. Construction reads the file;
 * after that lookups and changes touch only the map, and a change just marks it dirty until Save
 * or Shutdown writes the whole map out. A file that can't be read or parsed is renamed, not
 * overwritten, and the settings start empty.
 */
#include "engine/backends/JsonSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/backends/AtomicFile.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {

// Accepts only a flat object of texts: {"volume":"3"} gives one entry, {"volume":3} throws, so a
// single wrong value rejects the whole file.
std::map<std::string, std::string> Parse(const std::string& text) {
    auto json = nlohmann::json::parse(text);
    if (!json.is_object()) throw std::runtime_error("not a JSON object");
    std::map<std::string, std::string> values;
    for (auto& [key, value] : json.items()) {
        if (!value.is_string())
            throw std::runtime_error("the value of \"" + key + "\" is not a text");
        values[key] = value.get<std::string>();
    }
    return values;
}

// A free name beside `file` for keeping a bad file, so no earlier one is lost.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    std::filesystem::path aside = file.string() + ".corrupt";
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link also counts as taken. If
    // "a.json.corrupt" exists, "a.json.corrupt.1" is tried next.
    for (int i = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++i)
        aside = file.string() + ".corrupt." + std::to_string(i);
    return aside;
}

}  // namespace

JsonSettings::JsonSettings(std::filesystem::path file) : file_(std::move(file)) { Load(); }

// An exception leaving a destructor would end the program, so a failed last save is only logged.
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
    // A missing file is an ordinary first start, with no error line. An empty file is different:
    // it fails to parse and is moved aside.
    if (status.type() == std::filesystem::file_type::not_found) return;

    std::string reason;
    try {
        std::ifstream in(file_, std::ios::binary);
        if (!in) throw std::runtime_error("it cannot be opened");
        std::stringstream text;
        text << in.rdbuf();
        values_ = Parse(text.str());
        return;
    } catch (const std::exception& e) {
        reason = e.what();
    }
    values_.clear();
    auto aside = AsideName(file_);
    std::filesystem::rename(file_, aside, ec);
    Log::Error("Settings file " + file_.string() + " is unusable (" + reason + "); " +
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
    // `added` has to be tested too: try_emplace has already stored a new key's value, so comparing
    // values alone would never mark it dirty.
    if (!added && it->second == value) return;
    it->second = value;
    dirty_ = true;
}

void JsonSettings::Save() {
    std::string text;
    try {
        // dump throws on text that is not valid UTF-8. This happens before the file is touched, so
        // the old settings stay on disk.
        text = nlohmann::json(values_).dump(2) + "\n";
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("Could not write " + file_.string() + ": " + e.what());
    }
    if (file_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
    }
    WriteFileAtomically(file_, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    // Cleared only after the write has returned; if it throws, the changes stay pending for the
    // next Save or Shutdown.
    dirty_ = false;
}

void JsonSettings::Shutdown() {
    if (dirty_) Save();
}

}  // namespace engine
