/*
 * Builds the content server's addresses and takes its answers apart. An answer is cut at "[" into
 * the cover name and the target list, and ReadTargetEntry cuts one entry of that list at "|".
 * Names are appended directly to the base address, which therefore has to end in a slash.
 */
#include "content/ContentServer.h"

#include <stdexcept>

#include "engine/runtime/Text.h"

namespace content {

std::string CheckAddress(const std::string& base, const std::string& code) {
    return base + "checkapp.php?cod=" + engine::PercentEncode(code);
}

std::string CoverAddress(const std::string& base, const std::string& name) {
    return base + "cover/" + name;
}

std::string TargetAddress(const std::string& base, const std::string& name) {
    return base + "thumbnailer/targets/" + name;
}

std::string ClipAddress(const std::string& base, const std::string& name) {
    return base + "clip/" + name;
}

engine::WebRequest CheckRequest(const std::string& base, const std::string& code) {
    return engine::WebRequest::Post(CheckAddress(base, code), engine::WebForm{});
}

bool IsUsable(engine::WebResult result) {
    // Any other result passes, WriteError included.
    return result != engine::WebResult::ConnectionError &&
           result != engine::WebResult::ProtocolError;
}

std::string CoverName(const std::string& answer) { return engine::Split(answer, '[').at(0); }

std::string TargetList(const std::string& answer) {
    auto items = engine::Split(answer, '[');
    if (items.size() < 2) throw std::out_of_range("the check answer holds no target list");
    return items.at(1);
}

TargetEntry ReadTargetEntry(const std::string& entry) {
    auto fields = engine::Split(entry, '|');
    if (fields.size() < 3)
        throw std::out_of_range("the target entry '" + entry +
                                "' does not name a picture and a clip");
    // Field 0 is not used: "7|a.jpg|a.mp4" gives the picture a.jpg and the clip a.mp4.
    return {fields.at(1), fields.at(2)};
}

}  // namespace content
