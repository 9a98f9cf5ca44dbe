/*
 * Cuts, checks and escapes text, and prints and compares floats. IsUtf8 and Printable both advance
 * by Utf8CharacterLength, whose 0 means either the end of the text or a bad byte, so both also
 * test for emptiness.
 */
#include "engine/runtime/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

std::vector<std::string> Split(std::string_view text, char sep) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::size_t Utf8CharacterLength(std::string_view text) {
    if (text.empty()) return 0;
    const unsigned char first = text[0];
    if (first < 0x80) return 1;
    // 0x80 to 0xBF only continue a character, and 0xC0 and 0xC1 could only begin overlong forms.
    if (first < 0xC2 || first > 0xF4) return 0;
    const std::size_t length = first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    if (text.size() < length) return 0;
    const unsigned char second = text[1];
    // The lower bound rejects overlong forms after E0 and F0, the upper one surrogates after ED
    // and values past U+10FFFF after F4. ED A0 80, which would be U+D800, fails because A0 is
    // above 9F.
    if (second < (first == 0xE0 ? 0xA0 : first == 0xF0 ? 0x90 : 0x80)) return 0;
    if (second > (first == 0xED ? 0x9F : first == 0xF4 ? 0x8F : 0xBF)) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((text[i] & 0xC0) != 0x80) return 0;
    return length;
}

bool IsUtf8(std::string_view text) {
    while (const std::size_t length = Utf8CharacterLength(text)) text.remove_prefix(length);
    return text.empty();
}

std::string Printable(std::string_view text) {
    std::string shown;
    while (!text.empty()) {
        const std::size_t length = Utf8CharacterLength(text);
        const unsigned char first = text[0];
        // C2 80 to C2 9F encode the controls U+0080 to U+009F. Testing the length first keeps
        // text[1] from being read when there is no second byte.
        const bool control = first < 0x20 || first == 0x7F ||
                             (first == 0xC2 && length == 2 && (unsigned char)text[1] < 0xA0);
        if (length > 0 && !control) {
            shown += text.substr(0, length);
            text.remove_prefix(length);
            continue;
        }
        constexpr const char* hex = "0123456789ABCDEF";
        shown += first == '\n' ? "\\n" : std::string{'\\', 'x', hex[first >> 4], hex[first & 15]};
        // Only one byte is dropped, even of a longer control: C2 85 gives \xC2, then the stray 85
        // gives \x85.
        text.remove_prefix(1);
    }
    return shown;
}

std::string FloatToText(float value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

float SmallestFloat() {
    // volatile keeps the compiler from folding this at build time, so the
    // answer is the processor's flush mode at run time.
    volatile float denorm = std::numeric_limits<float>::denorm_min();
    volatile float probe = denorm * 1.0f;
    return probe != 0.0f ? float(denorm) : std::numeric_limits<float>::min();
}

bool ApproximatelyEqual(float a, float b) {
    static const float epsilon = SmallestFloat();
    // The absolute floor lets two zeros pass the strict comparison. Near 100 the relative part
    // rules, with a limit of about 0.0001.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), epsilon * 8.0f);
}

}  // namespace engine
