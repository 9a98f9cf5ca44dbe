/*
 * Runs float comparison, float printing, splitting, escaping and percent-encoding against tables
 * of inputs and expected results. The loops use non-fatal EXPECT checks, so a failing row does not
 * hide the rows after it. The tests share no state and can run in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/Text.h"
#include "engine/services/WebRequest.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

TEST(ApproximatelyEqual, FollowsTheRelativeAndTheSmallestFloatMargins) {
    const float eps = SmallestFloat();
    // the processor either keeps subnormal values or flushes them
    EXPECT_TRUE(eps == std::numeric_limits<float>::denorm_min() ||
                eps == std::numeric_limits<float>::min());
    const float inf = std::numeric_limits<float>::infinity();
    // The margin grows with the values: at 1e6 a millionth is about 1, so a gap of 0.5 counts as
    // equal and a gap of 2 does not. NaN never equals itself, and inf fails too, since inf minus
    // inf is NaN.
    struct Case {
        float a, b;
        bool equal;
    } cases[] = {
        {1.0f, 1.0f, true},         {1.0f, 1.0000001f, true},  // one step: below a millionth
        {1.0f, 1.00001f, false},    {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false}, {1e7f, 1e7f + 1.0f, true},
        {-2.0f, -2.000001f, true},  {-2.0f, 2.0f, false},
        {0.5625f, 0.6f, false},     {0.0f, -0.0f, true},
        {0.0f, eps, true},          {0.0f, 7 * eps, true},
        {0.0f, 8 * eps, false},  // the margin near zero is 8 epsilon, exclusive
        {eps, -eps, true},          {std::nanf(""), std::nanf(""), false},
        {inf, inf, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApproximatelyEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(ApproximatelyEqual(c.b, c.a), c.equal) << c.b << " vs " << c.a;
    }
}

TEST(FloatToText, WritesTheShortestFormThatReadsBack) {
    // 0.1f is really about 0.10000000149, yet "0.1" is enough to read the same float back, so no
    // further digits may appear.
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {15.0f, "15"}, {0.1f, "0.1"},     {133.33334f, "133.33334"}, {-2.5f, "-2.5"},
        {0.0f, "0"},   {1.4f, "1.4"},     {0.98f, "0.98"},           {1e21f, "1e+21"},
        {90.0f, "90"}, {1920.0f, "1920"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToText(c.value), c.text);
}

TEST(Split, KeepsEveryPieceEmptyOrNot) {
    // One more piece than there are separators: "a##b" has two, hence three pieces, and an empty
    // text still gives one empty piece.
    struct Case {
        const char* text;
        char sep;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a#b", '#', {"a", "b"}},
        {"a##b", '#', {"a", "", "b"}},
        {"", '#', {""}},
        {"#", '#', {"", ""}},
        {"1|img.jpg|clip.mp4#", '#', {"1|img.jpg|clip.mp4", ""}},
        {"cover.jpg[0|a|b#", '[', {"cover.jpg", "0|a|b#"}},
        {"no separator", '=', {"no separator"}},
        {"https://host/app.php?cod=abc", '=', {"https://host/app.php?cod", "abc"}},
    };
    for (const auto& c : cases) EXPECT_THAT(Split(c.text, c.sep), ElementsAreArray(c.pieces));
}

TEST(Printable, SpellsOutControlCharactersAndBrokenUtf8) {
    // C2 9B is well-formed UTF-8 but a control character, so both its bytes are spelled out, while
    // C2 A0, a no-break space, passes. The last row holds an overlong form, a surrogate and a
    // cut-off sequence.
    const std::pair<std::string, std::string> cases[] = {
        {"Città ← 📖", "Città ← 📖"},
        {"a\nb\r\x1B[2J\x7F", R"(a\nb\x0D\x1B[2J\x7F)"},
        {std::string("\0", 1), R"(\x00)"},
        {"\xC2\x9B \x9B \xC2\xA0", "\\xC2\\x9B \\x9B \xC2\xA0"},  // the 8-bit escape, in both forms
        {"\xC0\x9B \xED\xA0\x80 \xE2\x86", R"(\xC0\x9B \xED\xA0\x80 \xE2\x86)"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(Printable(text), shown);
}

TEST(PercentEncode, KeepsOnlyAsciiLettersDigitsAndFourMarks) {
    // std::string carries its length, so the zero byte is not lost. Bytes above 127 are negative
    // where char is signed, and must still give two hex digits.
    struct Case {
        std::string text, encoded;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},  {"a b&c=d/e", "a%20b%26c%3Dd%2Fe"},
        {"caf\xC3\xA9", "caf%C3%A9"},  // UTF-8 bytes, each above 127
        {"\xE9\xFF\x7F", "%E9%FF%7F"}, {std::string("\0", 1), "%00"},
    };
    for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.encoded;
}

}  // namespace
