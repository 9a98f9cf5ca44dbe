#pragma once

#include <string_view>

namespace app {

// Writes one line to stderr. Much of what is logged comes from a QR code or a
// server, so control characters, line breaks included, are spelled out.
void WriteToTerminal(std::string_view line);

// Sends the log there from now on.
void LogToTerminal();

}  // namespace app
