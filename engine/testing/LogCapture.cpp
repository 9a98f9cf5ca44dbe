/*
 * Copies each written log line into a vector through a listener, and answers queries by scanning
 * that vector in the order of writing. The listener captures this object's address, so the
 * destructor has to remove it.
 */
#include "engine/testing/LogCapture.h"

#include <algorithm>

namespace engine::testkit {

LogCapture::LogCapture()
    : listener_(Log::Written().Add([this](const LogLine& l) { lines_.push_back(l); })) {}

LogCapture::~LogCapture() { Log::Written().Remove(listener_); }

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::Infos() const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == LogLevel::Info) out.push_back(l.text);
    return out;
}

// Compares whole texts: "disk" does not match a line "disk full".
bool LogCapture::Contains(const std::string& text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text == text; });
}

// Lines of every level count, and an empty `start` matches them all.
std::size_t LogCapture::CountStartingWith(std::string_view start) const {
    return std::ranges::count_if(lines_,
                                 [&](const LogLine& l) { return l.text.starts_with(start); });
}

}  // namespace engine::testkit
