#include "engine/services/DecodeText.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

namespace engine {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct IconvDeleter {
    void operator()(iconv_t converter) const { iconv_close(converter); }
};

// A PHP page sends one mark for every source file that was saved with one.
std::string_view WithoutMarks(std::string_view text) {
    while (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    return text;
}

// In lower case; empty when the content type names none.
std::string Charset(std::string_view contentType) {
    constexpr std::string_view kKey = "charset=";
    std::string lower(contentType);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto key = lower.find(kKey);
    if (key == std::string::npos) return "";
    const auto start = key + kKey.size();
    std::string charset = lower.substr(start, lower.find_first_of("; \t", start) - start);
    std::erase(charset, '"');
    return charset;
}

std::size_t CodeUnitSize(const std::string& charset) {
    auto names = [&](const char* part) { return charset.find(part) != std::string::npos; };
    if (names("utf-32") || names("utf32") || names("ucs-4")) return 4;
    if (names("utf-16") || names("utf16") || names("ucs-2")) return 2;
    return 1;
}

std::string ToUtf8(std::string bytes, const std::string& charset) {
    if (charset.empty() || charset == "utf-8" || charset == "utf8" || charset == "us-ascii")
        return bytes;
    const iconv_t opened = iconv_open("UTF-8", charset.c_str());
    if (opened == iconv_t(-1)) return bytes;
    const std::unique_ptr<void, IconvDeleter> converter(opened);

    std::string text;
    char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char buffer[4096];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const bool invalid =
            iconv(converter.get(), &in, &inLeft, &out, &outLeft) == std::size_t(-1) &&
            errno != E2BIG;
        text.append(buffer, out);
        if (invalid) {
            // A whole code unit is skipped, so the rest stays in step.
            text += kReplacement;
            const std::size_t skipped = std::min(CodeUnitSize(charset), inLeft);
            in += skipped;
            inLeft -= skipped;
        }
    }
    return text;
}

}  // namespace

std::string DecodeText(std::string_view body, std::string_view contentType) {
    // A mark may come before a body of any character set, or be written in it.
    return std::string(WithoutMarks(ToUtf8(std::string(WithoutMarks(body)), Charset(contentType))));
}

}  // namespace engine
