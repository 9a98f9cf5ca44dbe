/*
 * Checks which bytes of an address become percent escapes and which pass through untouched.
 */
#include <gtest/gtest.h>

#include "engine/backends/web/EncodeAddress.h"

namespace engine {
namespace {

using namespace std::string_view_literals;

TEST(EncodeAddressTest, EncodesOnlyWhatAnAddressCannotCarry) {
    // Existing escapes stay, and so does a bare percent sign. The literal with \0 needs its sv
    // suffix, as a plain one would end at that byte.
    const struct {
        std::string_view address, encoded;
    } cases[] = {
        {"http://h/pagina 1.png", "http://h/pagina%201.png"},
        {"http://h/citt\xC3\xA0.png", "http://h/citt%C3%A0.png"},
        {"http://h/a\r\n\t\0\x7F"sv, "http://h/a%0D%0A%09%00%7F"},
        {"http://h/\"<>\\^`{|}", "http://h/%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"http://h/a%20b/100%.png", "http://h/a%20b/100%.png"},
        {"http://u@[::1]:80//a+b,(c);'d'!$*~?x=1&y#z",
         "http://u@[::1]:80//a+b,(c);'d'!$*~?x=1&y#z"},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeAddress(c.address), c.encoded);
}

}  // namespace
}  // namespace engine
