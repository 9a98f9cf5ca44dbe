#include "engine/runtime/Log.h"

#include <cstdio>

namespace engine {

namespace {
void Write(LogLevel level, std::string_view text) {
    // The failure of a listener is a line too, and must not reach that listener again.
    static bool raising = false;
    if (raising || Log::Written().Count() == 0) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
        return;
    }
    const LogLine line{level, std::string(text)};
    raising = true;
    Log::Written().Raise(line);
    raising = false;
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }

void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

Event<const LogLine&>& Log::Written() {
    static Event<const LogLine&> written;
    return written;
}

}  // namespace engine
