#include "engine/runtime/Log.h"

#include <cstdio>
#include <map>

namespace engine {

namespace {
struct Sinks {
    std::map<int, Log::Sink> sinks;
    int next = 1;
};
Sinks& TheSinks() {
    static Sinks s;
    return s;
}

void Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    auto& s = TheSinks();
    if (s.sinks.empty()) {
        // the line exactly as given, whatever its level
        std::fwrite(line.text.data(), 1, line.text.size(), stderr);
        std::fputc('\n', stderr);
        return;
    }
    // a sink may remove itself while being called
    auto copy = s.sinks;
    for (auto& [id, sink] : copy) sink(line);
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

int Log::AddSink(Sink sink) {
    auto& s = TheSinks();
    int id = s.next++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) { TheSinks().sinks.erase(id); }

}  // namespace engine
