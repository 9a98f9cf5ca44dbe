/*
 * Gives tests a record of the log to query, from construction or the last Clear() on.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/runtime/Log.h"

namespace engine::testkit {

// Collects every log line while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    // A copy would share the listener's id without being the object that the listener fills.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A reference to the growing vector: the next log line may move its elements.
    const std::vector<LogLine>& Lines() const { return lines_; }
    std::vector<std::string> Texts() const;
    std::vector<std::string> Errors() const;
    std::vector<std::string> Infos() const;
    bool Contains(const std::string& text) const;
    std::size_t CountStartingWith(std::string_view start) const;
    void Clear() { lines_.clear(); }

private:
    ListenerId listener_;
    std::vector<LogLine> lines_;
};

}  // namespace engine::testkit
