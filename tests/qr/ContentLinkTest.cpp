/*
 * Checks that a code is read from a link only when the text begins with exactly the server's
 * address and the fixed query.
 */
#include <gtest/gtest.h>

#include "qr/ContentLink.h"

TEST(ContentLink, TheCodeLiesBetweenTheExactPrefixAndTheNextEqualsSign) {
    struct Case {
        const char* text;
        std::optional<std::string> code;
    };
    // An empty code differs from no code: the first means the prefix matched. An ampersand does
    // not end the code, hence "0f3a&lang", and nothing is trimmed or unescaped.
    const Case cases[] = {
        {"https://books.test/app.php?cod=0f3a", "0f3a"},
        {"https://books.test/app.php?cod=", ""},
        {"https://books.test/app.php?cod==0f3a", ""},
        {"https://books.test/app.php?cod= a%20b ", " a%20b "},
        {"https://books.test/app.php?cod=0f3a&lang=it", "0f3a&lang"},
        {"https://books.test/app.php?cod", std::nullopt},
        {"https://books.test/app.php?code=0f3a", std::nullopt},
        {"http://books.test/app.php?cod=0f3a", std::nullopt},
        {"https://BOOKS.test/app.php?cod=0f3a", std::nullopt},
        {" https://books.test/app.php?cod=0f3a", std::nullopt},
        {"9788804668237", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qr::ReadContentLink(c.text, "https://books.test/"), c.code) << c.text;
}
