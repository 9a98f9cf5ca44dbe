#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Splits at every occurrence of `sep`; empty pieces are kept, so "a##b"
// gives "a", "", "b" and "" gives one empty piece.
std::vector<std::string> Split(std::string_view text, char sep);

// The length in bytes of the character that `text` begins with; 0 when it
// begins with nothing or with invalid UTF-8 (overlong forms, surrogates and
// anything past U+10FFFF included).
std::size_t Utf8CharacterLength(std::string_view text);
bool IsUtf8(std::string_view text);

// The text with every control character and every byte that is not UTF-8
// spelled out ("\n", "\x1B"): safe to put before a reader, wherever it came from.
std::string Printable(std::string_view text);

// The shortest text that reads back as the same float: 15.0f gives "15".
std::string FloatToText(float value);

// |b - a| < max(1e-6 * max(|a|, |b|), 8 * epsilon), with epsilon the
// smallest positive float that this processor does not flush to zero.
bool ApproximatelyEqual(float a, float b);

// The smallest positive float that survives arithmetic here (2^-149, or
// 2^-126 when subnormals are flushed).
float SmallestFloat();

}  // namespace engine
