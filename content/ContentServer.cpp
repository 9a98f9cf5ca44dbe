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
    return result != engine::WebResult::ConnectionError &&
           result != engine::WebResult::ProtocolError;
}

const std::string& Piece(const std::vector<std::string>& pieces, std::size_t index) {
    if (index >= pieces.size())
        throw std::out_of_range(
            "Index was outside the bounds of the array: " + std::to_string(index) + " of " +
            std::to_string(pieces.size()) + " pieces");
    return pieces[index];
}

std::string CoverName(const std::string& answer) { return Piece(engine::Split(answer, '['), 0); }

std::string TargetList(const std::string& answer) { return Piece(engine::Split(answer, '['), 1); }

}  // namespace content
