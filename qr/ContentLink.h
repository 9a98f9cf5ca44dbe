#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qr {

// The content code in a book's link, `base` + "app.php?cod=" + code; nothing for
// any other text. The code ends at the next "=", is taken as it stands and may be empty.
std::optional<std::string> ReadContentLink(std::string_view text, const std::string& base);

}  // namespace qr
