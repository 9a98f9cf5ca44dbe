/*
 * Decodes whole clips into textures and compares them with what is known of the clip: the output
 * of the ffmpeg program, a plain colour, or the number in each picture. MakeClip writes a clip,
 * PicturesOf takes it through demuxer, decoder and converter, and the tests look at the textures,
 * which are all kept until the clip has ended.
 */
#include <gtest/gtest.h>

#include "engine/backends/media/Decoder.h"
#include "engine/backends/media/Demuxer.h"
#include "engine/backends/media/FileBytes.h"
#include "engine/backends/media/PictureConverter.h"
#include "engine/testing/TempFiles.h"
#include "tests/engine/backends/media/Clips.h"

namespace engine::media {
namespace {

using namespace testkit;

std::vector<std::shared_ptr<const Texture>> PicturesOf(const std::string& path) {
    FileBytes file(path);
    Demuxer demuxer(file);
    Decoder decoder(demuxer.Pictures());
    PictureConverter converter(demuxer.Pictures());
    std::vector<std::shared_ptr<const Texture>> pictures;
    const auto keep = [&](const AVFrame& f, double) { pictures.push_back(converter.Convert(f)); };
    while (const Packet packet = demuxer.Read()) decoder.Decode(packet.get(), keep);
    // A null packet makes the decoder hand out the pictures it still holds back; without it the
    // last ones of a clip could be missing.
    decoder.Decode(nullptr, keep);
    return pictures;
}

// The reference is the ffmpeg program, which turns a clip upright and heeds its colours.
TEST(PictureConverterTest, PicturesAreUprightAndInTheirColoursAtAnyWidth) {
    // 102 is not a multiple of 4, so rows of that width catch code that handles pixels in fixed
    // groups and forgets the rest. The other cases vary the turn, the colour matrix, the range and
    // the bit depth.
    const struct {
        std::string size, coding, rotation;
    } cases[] = {
        {"96x64", "-pix_fmt yuv420p", "0"},   {"96x64", "-pix_fmt yuv420p", "90"},
        {"96x64", "-pix_fmt yuv420p", "180"}, {"102x70", "-pix_fmt yuv420p", "270"},
        {"102x70", "-pix_fmt yuv420p", "0"},  {"96x64", "-pix_fmt yuv420p -colorspace bt709", "0"},
        {"96x64", "-pix_fmt yuvj420p", "0"},  {"96x64", "-pix_fmt yuv420p10le", "0"},
    };
    TempFiles temp;
    const std::string folder = temp.DataFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size + " " + c.coding + " " + c.rotation);
        // The gradient runs askew, so a picture turned the wrong way differs from the reference.
        const std::string upright = MakeClip(
            "-f lavfi -i gradients=c0=0xd03020:c1=0x20c060:x0=0:y0=0:x1=90:y1=30:size=" + c.size +
                " -frames 1 " + c.coding,
            folder + "/upright.mp4");
        // Copying the coded picture changes nothing but the rotation tag. MakeClip splits its
        // arguments at spaces, so the folder's path must not contain one.
        const std::string clip = MakeClip(
            "-i " + upright + " -c copy -metadata:s:v rotate=" + c.rotation, folder + "/clip.mp4");
        const std::string expected =
            ReadFile(MakeClip("-i " + clip + " -sws_flags accurate_rnd -pix_fmt rgba -f rawvideo",
                              folder + "/expected"));

        const auto picture = PicturesOf(clip).at(0);
        // A quarter turn swaps the sides: 96x64 becomes 64x96.
        EXPECT_EQ(picture->Width() < picture->Height(), c.rotation == "90" || c.rotation == "270");
        ASSERT_EQ(picture->Pixels().size(), expected.size());
        // The largest difference in any channel of any pixel, where up to 6 of 255 passes as
        // rounding. The cast matters where char is signed: a byte of 200 would otherwise count as
        // -56.
        int worst = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            worst = std::max(worst, std::abs(picture->Pixels()[i] - std::uint8_t(expected[i])));
        EXPECT_LE(worst, 6);
    }
}

TEST(PictureConverterTest, AFourKClipIsShrunkWhole) {
    TempFiles temp;
    const auto picture =
        PicturesOf(MakeClip("-f lavfi -i color=blue:size=2160x3840 -frames 1 -preset ultrafast",
                            temp.DataFolder() + "/a.mp4"))
            .at(0);
    EXPECT_EQ(picture->Width(), 1080);
    EXPECT_EQ(picture->Height(), 1920);
    // A pixel is red, green, blue, alpha, so the second byte from the end is blue.
    EXPECT_GT(picture->Pixels().end()[-2], 240) << "the last pixel's blue";
}

TEST(PictureConverterTest, EveryPictureComesAndNoneIsWrittenOverWhileItIsHeld) {
    TempFiles temp;
    const auto pictures = PicturesOf(MakeClip(kNumberedPictures, temp.DataFolder() + "/a.mkv"));
    ASSERT_EQ(std::ssize(pictures), kPicturesPerSecond);
    // Checked after all have been decoded: a reused buffer would show a later number in an earlier
    // picture. Number 10 has luma 96, which becomes grey 93, and 93 * 219 / 255 / 8 rounds back to
    // 10.
    for (int i = 0; i < kPicturesPerSecond; ++i) EXPECT_EQ(NumberOf(*pictures[i]), i);
}

}  // namespace
}  // namespace engine::media
