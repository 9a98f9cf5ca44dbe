/*
 * Feeds picture files, held as strings of bytes, to DecodePicture and checks either the RGBA
 * pixels or the reason in the exception. Good files come from small generators and from ffmpeg;
 * bad ones are cut short, of another format, or carry a header patched to claim a huge size. The
 * patched files stay tiny, so the size limit can be tested without a huge picture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backends/picture/DecodePicture.h"
#include "engine/testing/PictureBytes.h"
#include "engine/testing/Process.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::Gt;
using ::testing::HasSubstr;
using ::testing::Lt;
using ::testing::ThrowsMessage;
using testkit::JpegBytes;
using testkit::PngBytes;

// A small picture whose header claims another size.
std::string PngClaiming(int width, int height) {
    // Width and height are four bytes each, highest first, at offset 16, after the signature and
    // the header chunk's length and type. Two bytes are filled for each, enough up to 65535: 16000
    // becomes 0, 0, 0x3E, 0x80.
    std::string png = PngBytes(2, 2);
    png.replace(16, 8,
                {0, 0, char(width >> 8), char(width), 0, 0, char(height >> 8), char(height)});
    return png;
}

std::string JpegClaiming(int width, int height) {
    std::string jpeg = JpegBytes(2, 2);
    // The size stands 5 bytes after the start of the frame header's marker, behind the marker, a
    // length and the bit depth. JPEG puts the height first.
    jpeg.replace(jpeg.find("\xFF\xC0") + 5, 4,
                 {char(height >> 8), char(height), char(width >> 8), char(width)});
    return jpeg;
}

TEST(DecodePictureTest, PngAndJpegBecomeRgbaRowsFromTheTop) {
    // Black and red on top, green and yellow below: swapped rows, columns or channels would each
    // change the list.
    EXPECT_THAT(DecodePicture(PngBytes(2, 2))->Pixels(),
                ElementsAre(0, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 0, 255));

    const std::string jpeg = JpegBytes(40, 30);
    // The stray bytes stand between two segments, right before a quantization table, and the
    // picture must still decode.
    const std::string withStrayBytes = std::string(jpeg).insert(jpeg.find("\xFF\xDB"), "stray");
    for (const auto& bytes : {jpeg, withStrayBytes}) {
        const auto picture = DecodePicture(bytes);
        ASSERT_EQ(picture->Width(), 40);
        ASSERT_EQ(picture->Height(), 30);
        // Pixel 39 of the first row. JPEG is lossy, so the colours get some room, but alpha must
        // be exact.
        const std::uint8_t* topRight = &picture->Pixels()[39 * 4];
        EXPECT_THAT(std::vector(topRight, topRight + 4), ElementsAre(Gt(230), Lt(25), Lt(25), 255));
    }
}

TEST(DecodePictureTest, EveryKindOfPngKeepsItsBrightness) {
    for (const char* kind : {"gray", "ya8", "gray16be", "rgb48be", "rgba64be"}) {
        const auto picture = DecodePicture(
            testkit::RunProgram({"ffmpeg", "-f", "lavfi", "-i", "color=0x505050:s=2x2", "-frames:v",
                                 "1", "-pix_fmt", kind, "-c:v", "png", "-f", "image2pipe", "-"}));
        // 0x50 is 80 of 255. A 16-bit sample must be scaled down to it, and a grey one copied to
        // the colour channels.
        EXPECT_NEAR(picture->Pixels().at(0), 0x50, 2) << kind;
        EXPECT_EQ(picture->Pixels().at(3), 255) << kind;
    }
}

TEST(DecodePictureTest, AllElseIsRefusedWithItsReason) {
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    const std::string gif(
        "GIF89a\x01\0\x01\0\x80\0\0\xff\xff\xff\0\0\0"
        ",\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;",
        35);
    // The first PNG cut falls before the size in the header, the second behind the header's end at
    // byte 33. 8001x8000 is 64,008,000 pixels, just over the limit.
    const struct {
        std::string bytes, reason;
    } cases[] = {
        {"", "neither a PNG nor a JPEG"},
        {gif, "neither a PNG nor a JPEG"},
        {PngBytes(40, 30).substr(0, 12), "damaged"},
        {PngBytes(40, 30).substr(0, 60), "damaged"},
        {JpegBytes(400, 300).substr(0, 2000), "damaged"},
        {PngClaiming(16000, 16000), "16000x16000 pixels is larger than 64 megapixels"},
        {JpegClaiming(8001, 8000), "8001x8000 pixels is larger than 64 megapixels"},
    };
    for (const auto& c : cases)
        EXPECT_THAT([&] { DecodePicture(c.bytes); },
                    ThrowsMessage<std::runtime_error>(HasSubstr(c.reason)));
    // Exactly 64 million pixels still pass, and the count comes from the header, as the file
    // itself holds a 2x2 picture.
    EXPECT_EQ(CountPixels(PngClaiming(8000, 8000)), 64'000'000u);
}

}  // namespace
}  // namespace engine
