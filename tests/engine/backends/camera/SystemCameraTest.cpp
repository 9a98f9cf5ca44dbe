/*
 * Runs the real SystemCamera inside an Engine against two kinds of source: a film file named at
 * the start, and FakeNode files placed in the folder that it scans. A test creates its nodes,
 * calls Start, opens streams through Play and lets frames pass until a picture or an error line
 * arrives. Pictures carry their identity in their content, a number in the grey of a film and a
 * colour for each coding of a webcam, so a test can tell which one came. Errors are looked for in
 * the captured log, since a stream that fails reports there.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "engine/backends/camera/SystemCamera.h"
#include "engine/backends/storage/FileDescriptor.h"
#include "engine/services/Engine.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/RunUntil.h"
#include "engine/testing/TempFiles.h"
#include "tests/engine/backends/camera/FakeV4l2.h"
#include "tests/engine/backends/media/Clips.h"

namespace engine {
namespace {

using namespace testkit;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Clock = std::chrono::steady_clock;

// Members are destroyed from the last to the first, so the engine goes before the camera it uses,
// and the folder with its files goes last.
class SystemCameraTest : public ::testing::Test {
protected:
    TempFiles temp;
    const std::string folder = temp.DataFolder();
    LogCapture logs;
    std::shared_ptr<SystemCamera> camera;
    std::optional<Engine> rt;

    // An empty source makes the camera look through `folder`; otherwise the source names one film
    // or one device. The old engine is ended before its camera is replaced. Until this has run,
    // `camera` is null and `rt` is empty, so the helpers below can't be used.
    void Start(const std::string& source = {}) {
        rt.reset();
        camera = std::make_shared<SystemCamera>(source, folder);
        rt.emplace(Services{.camera = camera});
    }

    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& device : camera->Devices()) names.push_back(device.name);
        return names;
    }

    std::shared_ptr<CameraStream> Play(const std::string& name,
                                       std::optional<CaptureSize> size = {}) {
        auto stream = camera->Open(name, size);
        stream->Play();
        return stream;
    }

    // Waits for a picture that arrives in a later frame than the present one, so a picture that
    // was already new at the call doesn't count. An error line ends the wait at once and makes the
    // result false, even if a picture came as well.
    bool NextPicture(const CameraStream& stream) {
        const auto frame = rt->FrameCount();
        return RunUntil(*rt,
                        [&] {
                            return !logs.Errors().empty() ||
                                   (rt->FrameCount() > frame && stream.HasNewPicture());
                        }) &&
               logs.Errors().empty();
    }

    void ExpectOnlyError(const std::string& name, const std::string& reason) {
        EXPECT_TRUE(RunUntil(*rt, [&] { return !logs.Errors().empty(); }));
        // One more frame gives a repeated line the chance to show up, which the exact match on all
        // texts would then catch.
        rt->RunFrame(0.02);
        EXPECT_THAT(logs.Texts(),
                    ElementsAre("the camera '" + name + "' gives no pictures: " + reason));
        // Without this, the old error would make the next NextPicture fail and the next
        // ExpectOnlyError end its wait too early.
        logs.Clear();
    }

    std::string Picture(const std::string& colour, const std::string& size,
                        const std::string& coding) {
        // Each call writes over the same file, which does no harm because its bytes have been read
        // before the next call. The name has no extension, so `coding` must tell ffmpeg the format
        // with -f.
        return ReadFile(
            MakeClip("-f lavfi -i color=" + colour + ":size=" + size + " -frames 1 " + coding,
                     folder + "/picture"));
    }

    // Its YUYV pictures are red, its MJPEG pictures blue.
    FakeNode Webcam(const std::string& name) {
        const std::string yuyv = "-pix_fmt yuyv422 -f rawvideo", jpeg = "-f mjpeg";
        // A FakeNode holds atomics and so can't be copied or moved; the returned object is built
        // directly in the caller's variable. 160x120 exists in YUYV alone, while 320x240 comes in
        // both codings, which leaves the camera a choice.
        return FakeNode(folder + "/" + name,
                        {{V4L2_PIX_FMT_YUYV, {160, 120}, Picture("red", "160x120", yuyv)},
                         {V4L2_PIX_FMT_YUYV, {320, 240}},
                         {V4L2_PIX_FMT_MJPEG, {320, 240}, Picture("blue", "320x240", jpeg)}});
    }

    // Only for listing: it has no pictures.
    FakeNode Listed(const std::string& name) {
        // 640x480 is there twice, to be listed once, and 1920x1080 exists in H264 alone, a size
        // that the listing leaves out.
        return FakeNode(folder + "/" + name, {{V4L2_PIX_FMT_YUYV, {640, 480}},
                                              {V4L2_PIX_FMT_YUYV, {160, 120}},
                                              {V4L2_PIX_FMT_MJPEG, {640, 480}},
                                              {V4L2_PIX_FMT_MJPEG, {1280, 720}},
                                              {V4L2_PIX_FMT_H264, {1920, 1080}}});
    }
};

TEST_F(SystemCameraTest, AFilmIsPacedLoopsAndBeginsAnewAtEachPlay) {
    const std::string film = MakeClip(kNumberedPictures, folder + "/film.mp4");
    Start(film);
    ASSERT_THAT(Names(), ElementsAre(film));
    EXPECT_TRUE(camera->HasPermission());

    // The size asked for has no effect on a film: its pictures stay 64 wide, as the end of the
    // test checks.
    auto stream = camera->Open(film, CaptureSize{640, 480});
    for (int play = 0; play < 2; ++play) {
        // Taken before Play, so that the measured time can't be shorter than the time the film has
        // really run.
        const auto began = Clock::now();
        stream->Play();
        // Through the loop point and half way on, where a second Play must not go on.
        for (int last = -1, passes = 0; passes == 0 || last < kPicturesPerSecond / 2;) {
            ASSERT_TRUE(NextPicture(*stream));
            const int number = NumberOf(*stream->Picture());
            // Numbers rise within a pass, so one that doesn't exceed the last means that the film
            // has begun again.
            if (number <= last) ++passes;
            last = number;
            // No picture may come before its time: number 12 of the second pass needs 1 + 12/25 =
            // 1.48 seconds. In the second play this also catches a film that goes on from the
            // middle, as number 13 would need 0.52 seconds right after Play.
            ASSERT_LE(passes + double(number) / kPicturesPerSecond,
                      std::chrono::duration<double>(Clock::now() - began).count());
        }
        stream->Stop();
    }
    EXPECT_EQ(stream->Width(), 64);
}

TEST_F(SystemCameraTest, AFilmThatCannotBePlayedGivesOneErrorLine) {
    TempFiles other;
    const std::string film = other.DataFolder() + "/film.mp4";
    Start(film);
    auto stream = Play(film);
    ExpectOnlyError(film, "the file can't be read");

    // The stream object is a temporary, so the bytes are in the file before the next line opens
    // it. The path is the one that failed before, which shows that a failure isn't remembered.
    std::ofstream(film) << "no film";
    stream = Play(film);
    ExpectOnlyError(film, "the clip is not a complete MP4, WebM, Matroska or AVI video");
    EXPECT_EQ(stream->Picture(), nullptr);
}

TEST_F(SystemCameraTest, ListsTheNodesThatCaptureVideoWithTheirSizesLargestFirst) {
    // The nodes are made out of order, and by text "video10" would come before "video2"; the list
    // must go by number. The radio has modes like the others, so it can be left out by its name
    // alone.
    const FakeNode tenth = Listed("video10"), second = Listed("video2"), radio = Listed("radio0");
    const FakeNode metadata(folder + "/video3", {});
    Start();
    ASSERT_THAT(Names(), ElementsAre(second.path, tenth.path));
    EXPECT_THAT(camera->Devices()[0].captureSizes,
                ElementsAre(CaptureSize{1280, 720}, CaptureSize{640, 480}, CaptureSize{160, 120}));
}

TEST_F(SystemCameraTest, ANamedDeviceIsListedAloneOnceItIsPluggedIn) {
    const FakeNode other = Listed("video0");
    // The named node doesn't exist yet. The other one must not take its place, and a missing
    // device must not count as a refused permission.
    Start(folder + "/video1");
    EXPECT_THAT(Names(), IsEmpty());
    EXPECT_TRUE(camera->HasPermission());

    const FakeNode named = Listed("video1");
    ASSERT_TRUE(RunUntil(*rt, [&] { return !Names().empty(); }));
    EXPECT_THAT(Names(), ElementsAre(named.path));
}

TEST_F(SystemCameraTest, ThePermissionIsHeldUnlessNoDeviceMayBeOpened) {
    const FakeNode first = Listed("video0"), second = Listed("video1");
    ::chmod(folder.c_str(), 0755);
    ::chmod(first.path.c_str(), 0);
    ::chmod(second.path.c_str(), 0);
    const uid_t user = ::geteuid();
    // Asks for the permission as a user bound by the file modes. Root steps down to another user
    // for the request and must come back afterwards, or the later chmod calls would fail; for an
    // ordinary user both seteuid calls change nothing.
    const auto permitted = [&] {
        constexpr uid_t kNobody = 65534;  // root may open anything
        EXPECT_EQ(::seteuid(user == 0 ? kNobody : user), 0);
        EXPECT_TRUE(RunUntil(*rt, camera->RequestPermission().ready));
        EXPECT_EQ(::seteuid(user), 0);
        return camera->HasPermission();
    };
    Start();
    EXPECT_FALSE(permitted());

    ::chmod(second.path.c_str(), 0666);
    // One device that may be opened is enough for the permission, and the one still locked stays
    // out of the list.
    EXPECT_TRUE(permitted());
    EXPECT_THAT(Names(), ElementsAre(second.path));
}

// Each stream is opened in the frame in which the last one is let go.
TEST_F(SystemCameraTest, StreamsTakeTurnsAndGetMjpegWhereThereIsAChoice) {
    const FakeNode webcam = Webcam("video0");
    Start();
    // 160x120 can come as YUYV alone, hence red; 320x240 comes as MJPEG, hence blue. The unknown
    // size 100x100 is served with 160x120, and no wish at all gives 320x240.
    const struct {
        std::optional<CaptureSize> asked;
        int width;
        const char* colour;
    } cases[] = {{CaptureSize{160, 120}, 160, "r"},
                 {CaptureSize{320, 240}, 320, "b"},
                 {CaptureSize{100, 100}, 160, "r"},
                 {std::nullopt, 320, "b"}};
    std::shared_ptr<CameraStream> stream;
    for (const auto& c : cases) {
        // The new stream is opened and played before the assignment lets go of the old one, so the
        // camera must pass the device on without reporting it as busy.
        stream = Play(webcam.path, c.asked);
        ASSERT_TRUE(NextPicture(*stream)) << logs.Errors().at(0);
        EXPECT_EQ(stream->Width(), c.width);
        // The last pixel of the last row shows that the picture was filled to its end.
        EXPECT_EQ(ColourAt(*stream->Picture(), c.width - 1, stream->Height() - 1), c.colour);
    }
}

TEST_F(SystemCameraTest, ADamagedPictureIsSkippedAndEvenAFrozenCameraIsFreed) {
    FakeNode webcam = Webcam("video0");
    Start();
    // The two sizes take the damaged picture through both codings, YUYV first and MJPEG second.
    for (const CaptureSize size : {CaptureSize{160, 120}, CaptureSize{320, 240}}) {
        // The round before left the camera frozen.
        webcam.frozen = false;
        webcam.glitch = true;
        auto stream = Play(webcam.path, size);
        ASSERT_TRUE(NextPicture(*stream));
        webcam.frozen = true;
        EXPECT_TRUE(webcam.IsOwned());
        stream->Stop();
        // The device may be given back some time after Stop returns, so this waits for it,
        // although no further picture will come to wake a reader.
        ASSERT_TRUE(Eventually([&] { return !webcam.IsOwned(); }));
    }
}

TEST_F(SystemCameraTest, ABusyOrUnpluggedCameraGivesOneErrorLine) {
    FakeNode webcam = Webcam("video0");
    Start();
    {
        // A flock belongs to the opened file and not to the process, so this second open shuts out
        // the camera as another program would. The lock ends with the block, and the next Play
        // must then succeed.
        const FileDescriptor otherProgram(::open(webcam.path.c_str(), O_RDWR));
        ::flock(otherProgram.Get(), LOCK_EX);
        const auto stream = Play(webcam.path);
        ExpectOnlyError(webcam.path, "another program is using it");
        EXPECT_EQ(stream->Picture(), nullptr);
    }
    const auto stream = Play(webcam.path);
    ASSERT_TRUE(NextPicture(*stream));
    webcam.unplugged = true;
    ExpectOnlyError(webcam.path, "it is not plugged in");
    EXPECT_FALSE(stream->HasNewPicture());
    EXPECT_TRUE(stream->IsPlaying()) << "so that the scanner's frozen-feed check takes over";
}

}  // namespace
}  // namespace engine
