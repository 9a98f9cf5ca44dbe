/*
 * Drives a stream from a scripted camera through whole frames, checking which picture it holds and
 * whether the camera still captures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/services/Engine.h"
#include "engine/testing/ScriptedCamera.h"

using namespace engine;

namespace {

struct CameraStreamTest : testing::Test {
    // Must come first: members are initialised in order, and both rt and stream use it.
    std::shared_ptr<testkit::ScriptedCamera> camera = std::make_shared<testkit::ScriptedCamera>();
    Engine rt{Services{.camera = camera}};
    std::shared_ptr<CameraStream> stream = camera->Open("back", std::nullopt);
};

}  // namespace

TEST_F(CameraStreamTest, CopiesItsPictureBottomRowFirst) {
    // The wrong size and contents show that the copy resizes and overwrites the buffer. Before any
    // picture it gives 16 x 16 zeroed pixels.
    std::vector<std::uint8_t> pixels{9, 9};
    stream->CopyPixels(pixels);
    EXPECT_EQ(pixels, std::vector<std::uint8_t>(16 * 16 * 4, 0));

    auto picture = std::make_shared<Texture>(1, 3);
    // One pixel per row: the rows swap places while the four bytes within each pixel keep their
    // order.
    picture->Pixels() = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    camera->picture = picture;
    stream->Play();
    rt.RunFrame(0.02);
    stream->CopyPixels(pixels);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}));
}

TEST_F(CameraStreamTest, APauseHoldsThePictureAndTheCameraAStopOnlyThePicture) {
    camera->picture = std::make_shared<Texture>(64, 48);
    stream->Play();
    rt.RunFrame(0.02);
    EXPECT_TRUE(stream->HasNewPicture());

    camera->picture = std::make_shared<Texture>(32, 24);
    stream->Pause();
    rt.RunFrame(0.02);
    EXPECT_FALSE(stream->HasNewPicture());
    EXPECT_EQ(camera->Capturing(), 1);

    stream->Stop();
    rt.RunFrame(0.02);
    // Still the first picture's width: the 32-wide one arrived during the pause and was not taken.
    EXPECT_EQ(stream->Width(), 64);
    EXPECT_EQ(camera->Capturing(), 0);
}
