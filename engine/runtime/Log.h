#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

// One plain line per call, exactly as given. Lines go to every sink; with no
// sink they go to stderr.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

}  // namespace engine
