/*
 * Sends log lines to stderr, each made printable and written together with its line break in a
 * single call.
 */
#include "app/TerminalLog.h"

#include <cstdio>

#include "engine/runtime/Log.h"
#include "engine/runtime/Text.h"

namespace app {

void WriteToTerminal(std::string_view line) {
    std::fputs((engine::Printable(line) + '\n').c_str(), stderr);
}

void LogToTerminal() {
    engine::Log::Written().Add([](const engine::LogLine& line) { WriteToTerminal(line.text); });
}

}  // namespace app
