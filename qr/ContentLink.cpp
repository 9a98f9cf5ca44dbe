/*
 * Splits the text at "=" and compares the whole first piece, so a different or longer address is
 * refused.
 */
#include "qr/ContentLink.h"

#include "engine/runtime/Text.h"

namespace qr {

std::optional<std::string> ReadContentLink(std::string_view text, const std::string& base) {
    const auto parts = engine::Split(text, '=');
    if (parts.size() < 2 || parts[0] != base + "app.php?cod") return std::nullopt;
    return parts[1];
}

}  // namespace qr
