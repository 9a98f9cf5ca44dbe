#include <gtest/gtest.h>

#include <string>

#include "engine/services/DecodeText.h"

using namespace engine;

namespace {

const std::string kMark = "\xEF\xBB\xBF";
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(DecodeText, ReadsTheNamedCharacterSet) {
    struct Case {
        std::string body;
        std::string contentType;
        std::string text;
    } cases[] = {
        {"caf\xE9", "text/plain; charset=ISO-8859-1", "caf\xC3\xA9"},
        // Quoted and in any case.
        {"caf\xE9", "text/plain; charset=\"iso-8859-1\"", "caf\xC3\xA9"},
        {"caf\xE9", "text/plain; CharSet=Iso-8859-1", "caf\xC3\xA9"},
        {"caf\xE9", "text/plain; charset=\"ISO-8859-1\"; format=flowed", "caf\xC3\xA9"},
        // No charset, or UTF-8: the bytes as they are.
        {"caf\xC3\xA9", "text/plain", "caf\xC3\xA9"},
        {"caf\xC3\xA9", "text/plain; charset=\"UTF-8\"", "caf\xC3\xA9"},
        // A charset nobody knows keeps the bytes as they are.
        {"caf\xE9", "text/plain; charset=x-no-such-set", "caf\xE9"},
        {"caf\xE9", "text/plain; charset=\"\"", "caf\xE9"},
        // Byte order marks at the start go, whatever the charset; one further on stays.
        {kMark + "x.png", "text/html", "x.png"},
        {kMark + kMark + "x" + kMark, "text/html; charset=UTF-8", "x" + kMark},
        {kMark + "caf\xE9", "text/html; charset=ISO-8859-1", "caf\xC3\xA9"},
        {std::string("\xFF\xFEx\0", 4), "text/html; charset=UTF-16LE", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeText(c.body, c.contentType), c.text) << c.contentType;
}

TEST(DecodeText, AnInvalidByteBecomesAReplacementAndDecodingGoesOn) {
    struct Case {
        std::string body;
        std::string charset;
        std::string text;
    } cases[] = {
        // ISO-2022-JP: "日" after an escape into JIS X 0208, then a byte that has
        // no place in the set, then plain ASCII again.
        {"\x1B$BF|\x1B(Ba\x80z", "ISO-2022-JP",
         std::string("\xE6\x97\xA5") + 'a' + kReplacement + 'z'},
        // UTF-16BE with an odd byte at the end.
        {std::string("\0a\0b\0", 5), "UTF-16BE", "ab" + kReplacement},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeText(c.body, "text/plain; charset=" + c.charset), c.text) << c.charset;
}

TEST(DecodeText, AnUnpairedSurrogateInUtf16IsReplacedAndTheRestStaysInStep) {
    // "a", an unpaired low surrogate, "b".
    std::string body(
        "a\0\x00\xDC"
        "b\0",
        6);
    EXPECT_EQ(DecodeText(body, "text/plain; charset=UTF-16LE"), "a" + kReplacement + "b");
}

}  // namespace
