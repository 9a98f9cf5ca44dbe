/*
 * Checks the QR reader and the QR drawer against each other and against other programs. Read hands
 * a texture to a new reader, turned to the row order that Decode takes; Sketch turns a square of
 * pixels into text so that single modules can be compared. Codes from elsewhere test the reading,
 * zbar tests the drawing, and the module checks catch what a reader would forgive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/backends/qr/ZxingQrCodes.h"
#include "engine/testing/QrPictures.h"

using namespace engine;

namespace {

std::string Read(const Texture& picture) {
    const auto& pixels = picture.Pixels();
    const int row = picture.Width() * 4;
    std::vector<std::uint8_t> bottomUp;
    // Textures start at the top row and the reader expects the bottom one first, so whole rows are
    // copied from the end backwards. Within a row the order stays, or the code would be mirrored.
    for (auto end = pixels.end(); end != pixels.begin(); end -= row)
        bottomUp.insert(bottomUp.end(), end - row, end);
    return ZxingQrCodes().MakeReader()->Decode(bottomUp, picture.Width(), picture.Height());
}

// One character a pixel: '#' opaque black, '.' opaque white, '?' anything else.
std::string Sketch(const Texture& picture, int left, int top, int side) {
    std::string sketch;
    for (int y = top; y < top + side; ++y) {
        for (int x = left; x < left + side; ++x) {
            const auto at = picture.Pixels().begin() + (y * picture.Width() + x) * 4;
            // Widened to int so that the pixel can be compared with lists of plain numbers.
            const std::vector<int> pixel(at, at + 4);
            const bool black = pixel == std::vector{0, 0, 0, 255};
            // The round brackets matter: vector(4, 255) is four times 255, opaque white, while
            // braces would make a list of two numbers. Rows are joined without a separator, as in
            // the `finder` text below.
            sketch += black ? '#' : pixel == std::vector(4, 255) ? '.' : '?';
        }
    }
    return sketch;
}

}  // namespace

TEST(ZxingQrCodes, ReadsAnotherProgramsCodesAtAnyTilt) {
    // Eleven angles from 0 to 350. The text holds the angle, so a failure tells which one it was.
    for (int degrees = 0; degrees < 360; degrees += 35) {
        const std::string text = "https://books.test/app.php?cod=" + std::to_string(degrees);
        EXPECT_EQ(Read(*testkit::PhotoOfQrCode(text, degrees)), text);
    }
}

TEST(ZxingQrCodes, FindsNothingInAPictureWithoutACode) {
    EXPECT_EQ(Read(*testkit::PhotoOfBlankPage()), "");
    EXPECT_EQ(Read(Texture(16, 16)), "");  // a stream before its first picture
    EXPECT_EQ(Read(Texture(1, 1)), "");
}

TEST(ZxingQrCodes, RefusesPixelsThatDontMatchTheirSize) {
    auto reader = ZxingQrCodes().MakeReader();
    // 1600 bytes fit 20x20, while 20x21 would need 1680. The next two sizes do agree with their
    // bytes when multiplied out, since -20 * -20 is 400 and 0 * 0 is 0, so the sign and zero have
    // to be checked on their own.
    const std::vector<std::uint8_t> pixels(20 * 20 * 4);
    EXPECT_THROW(reader->Decode(pixels, 20, 21), std::invalid_argument);
    EXPECT_THROW(reader->Decode(pixels, -20, -20), std::invalid_argument);
    EXPECT_THROW(reader->Decode({}, 0, 0), std::invalid_argument);
}

TEST(ZxingQrCodes, WhatItDrawsReadsBackHereAndInAnotherProgram) {
    for (const char* text : {"Hello World !", "0123456789", "perché è così", "Ελληνικά 日本語 📖"}) {
        const auto picture = ZxingQrCodes().Encode(text, 256, 256);
        EXPECT_EQ(Read(*picture), text);
        // A second reader catches a mistake that our drawing and reading might share.
        EXPECT_EQ(testkit::ReadWithZbar(*picture), text);
    }
}

// Readers forgive a mirrored code, so look at the modules themselves.
TEST(ZxingQrCodes, DrawsUprightBlackOnWhiteWithoutAMargin) {
    // 21 modules a side is the smallest QR code. With no margin, the finders of 7 modules begin at
    // 0 and at 21 - 7 = 14.
    const auto code = ZxingQrCodes().Encode("Hi", 21, 21);  // a pixel for each module
    const std::string finder =
        "#######"
        "#.....#"
        "#.###.#"
        "#.###.#"
        "#.###.#"
        "#.....#"
        "#######";
    EXPECT_EQ(Sketch(*code, 0, 0, 7), finder);
    EXPECT_EQ(Sketch(*code, 14, 0, 7), finder);
    EXPECT_EQ(Sketch(*code, 0, 14, 7), finder);
    // A flip about the diagonal keeps the finders, but not this: the lowest
    // error-correction level is written as two dark modules at the left of row 8.
    EXPECT_EQ(Sketch(*code, 0, 8, 1) + Sketch(*code, 1, 8, 1), "##");
    // Column 8, row 13; in a code flipped about the diagonal this module would lie at column 13,
    // row 8.
    EXPECT_EQ(Sketch(*code, 8, 13, 1), "#");  // dark in every code
}

TEST(ZxingQrCodes, RefusesATextThatItCantDrawWhole) {
    struct Case {
        std::string text;
        int side;
        const char* error;
    };
    // The byte E9 announces a longer UTF-8 character, but a space follows. A side of 20 pixels is
    // one short of the 21 modules that "Hi" needs.
    const Case cases[] = {
        {"", 256, "a QR code can't hold an empty text"},
        {"caf\xE9 noir", 256, "the text for the QR code is not valid UTF-8"},
        {std::string(2953, 'a'), 256, "a text of 2953 bytes is too long for a QR code"},
        {"Hi", 20, "the picture is too small for the text's QR code"},
    };
    for (const auto& c : cases)
        EXPECT_THAT([&] { ZxingQrCodes().Encode(c.text, c.side, c.side); },
                    testing::ThrowsMessage<std::invalid_argument>(testing::StrEq(c.error)));
    // One byte less than the refused text still fits. Even the largest code has 177 modules a
    // side, so 256 pixels leave at least one for each.
    EXPECT_EQ(ZxingQrCodes().Encode(std::string(2952, 'a'), 256, 256)->Width(), 256);
}
