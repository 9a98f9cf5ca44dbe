#pragma once

#include <string>
#include <string_view>

#include "engine/runtime/Event.h"

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

// One plain line per call, exactly as given. Lines go to the listeners of
// Written(); while there are none they go to stderr. Main thread only.
class Log {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static Event<const LogLine&>& Written();
};

}  // namespace engine
