/*
 * Plays generated clips through a VideoPlayer with the real StreamedVideo behind it, fetched from
 * a web server in the same process, and checks events, pictures, errors, sound and what is left
 * after stopping. A test builds its answers with Serve, then calls Start for the engine, player
 * and server, and then Play with the address. Play clears what the last clip recorded, so one
 * player can go through a table of cases. Route handlers run on the server's threads, so the
 * request counter and the flag that ends stalled answers are atomic.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/backends/video/StreamedVideo.h"
#include "engine/engine.h"
#include "engine/services/VideoPlayer.h"
#include "engine/testing/LocalServer.h"
#include "engine/testing/RunUntil.h"
#include "engine/testing/TempFiles.h"
#include "tests/engine/backends/media/Clips.h"

namespace engine {
namespace {

using namespace testkit;
using ::testing::ElementsAre;
using Clock = std::chrono::steady_clock;

const std::string kTone = "-f lavfi -i sine=frequency=440:duration=1 ";
// Noise does not compress: these two seconds are far larger than any buffer.
const std::string kLargeClip =
    "-f lavfi -i color=gray:size=320x240:duration=2,noise=alls=100:allf=t -preset ultrafast -qp 5 ";

std::ptrdiff_t CountOf(const char* folder) {
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

class StreamedVideoTest : public ::testing::Test {
protected:
    using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;

    TempFiles temp;
    std::atomic<int> requests = 0;
    std::atomic<bool> testIsOver = false;
    // Members go in reverse order: the engine first, then the server, then the counter and flag
    // that its handlers use.
    LocalServer server;
    std::optional<Engine> rt;
    VideoPlayer* player = nullptr;
    const Material* material = nullptr;
    std::vector<std::string> events;
    std::string error;

    // Runs before the members are destroyed, so that stalled answers return and the server's
    // threads can end.
    ~StreamedVideoTest() override { testIsOver = true; }

    // Routes are set before this. By default the machine has no sound device.
    void Start(WebTimeouts timeouts = {}, const char* soundDriver = "none") {
        ::setenv("SDL_AUDIODRIVER", soundDriver, 1);
        rt.emplace(Services{.video = std::make_shared<StreamedVideo>(timeouts)});
        server.Start(4);
        auto& surface = rt->ActiveScene().Create("Video");
        material = &surface.AddComponent<MeshRenderer>().GetMaterial();
        player = &surface.AddComponent<VideoPlayer>();
        const auto note = [this](const char* name) {
            return [this, name](VideoPlayer&) { events.push_back(name); };
        };
        player->prepareCompleted.Add(note("prepared"));
        player->started.Add(note("started"));
        player->loopPointReached.Add(note("loop point"));
        player->seekCompleted.Add(note("seek"));
        player->errorReceived.Add([this](VideoPlayer&, const std::string& m) { error = m; });
    }

    // Gives the bytes, so a later clip may reuse the name; the file itself stays in the folder.
    std::string Clip(const std::string& arguments, const std::string& name = "clip.mp4") {
        return ReadFile(MakeClip(arguments, temp.DataFolder() + "/" + name));
    }

    // Gives the path; the address is known once the server runs.
    std::string Serve(Answer answer) {
        // The ending is .mp4 for WebM and AVI clips too, and File names the type video/mp4, so the
        // player has to go by the content.
        const std::string path = "clip" + std::to_string(routes_++) + ".mp4";
        server.Routes().Get("/" + path, [this, answer](const auto& request, auto& response) {
            ++requests;
            answer(request, response);
        });
        return path;
    }

    static Answer File(std::string bytes) {
        return [bytes](const auto&, auto& response) { response.set_content(bytes, "video/mp4"); };
    }

    static Answer WithoutRanges(Answer answer) {
        return [answer](const httplib::Request& request, auto& response) {
            // httplib cuts its answer to the ranges it has parsed from the request. With the list
            // emptied it sends the whole clip, like a server that knows no ranges.
            const_cast<httplib::Request&>(request).ranges.clear();
            answer(request, response);
        };
    }

    static Answer OfUnknownLength(std::string bytes) {
        return WithoutRanges([bytes](const auto&, httplib::Response& response) {
            // A chunked answer has no length header, so the player can't tell the size before the
            // end.
            response.set_chunked_content_provider("video/mp4", [bytes](auto, auto& sink) {
                sink.write(bytes.data(), bytes.size());
                sink.done();
                return true;
            });
        });
    }

    // Sends at most `count` bytes of each answer, then hangs up or stalls.
    enum Then { HangUp, Stall };
    Answer OnlySome(std::string bytes, std::size_t count, Then then) {
        return [=, this](const auto&, httplib::Response& response) {
            response.set_content_provider(
                bytes.size(), "video/mp4", [=, this](auto offset, auto length, auto& sink) {
                    // The limit holds for each request, counted from its offset: a player that
                    // asks again at the next byte gets the next part. The full size has been
                    // announced, so it can tell that bytes are missing.
                    sink.write(bytes.data() + offset, std::min(length, count));
                    // Keeps the connection open without sending until the test ends or Eventually
                    // gives up.
                    if (then == Stall) std::ignore = Eventually([&] { return testIsOver.load(); });
                    return false;
                });
        };
    }

    void Play(const std::string& address) {
        player->Stop();
        events.clear();
        error.clear();
        requests = 0;
        player->url = address;
        player->Play();
    }

    // False when the player fails first.
    template <class F>
    bool PlaysUntil(F done) {
        return RunUntil(*rt, [&] { return !error.empty() || done(); }) && error.empty();
    }
    // The seek back to the start is the last event of a round, so it marks a finished loop.
    std::ptrdiff_t Loops() const { return std::ranges::count(events, "seek"); }
    bool PlaysThrough() {
        return PlaysUntil([&] { return Loops() > 0; });
    }

private:
    int routes_ = 0;
};

TEST_F(StreamedVideoTest, ShowsEachPictureAtItsTimeAndLoopsWithoutDownloadingAgain) {
    const std::string paths[] = {
        Serve(File(Clip(kNumberedPictures + kTone + "-c:v libx264 -c:a aac"))),
        Serve(File(Clip(kNumberedPictures + kTone + "-c:v libvpx-vp9 -c:a libopus", "a.webm"))),
        Serve(File(Clip(kNumberedPictures + "-c:v mpeg4 -q 1", "a.avi")))};
    Start();
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        const auto began = Clock::now();
        Play(server.Base() + path);
        // It is stopped in mid-clip, where the next Play must not go on.
        ASSERT_TRUE(PlaysUntil([&] {
            if (!material->picture) return false;
            const double time = double(NumberOf(*material->picture)) / kPicturesPerSecond;
            EXPECT_NEAR(player->Time(), time, 0.015);
            // A round counts as one second, so rounds plus picture time may not exceed the time
            // since Play: a picture must not come early.
            EXPECT_LE(Loops() + time, std::chrono::duration<double>(Clock::now() - began).count());
            return Loops() > 0 && time > 0.5;
        })) << error;
        events.resize(4);
        EXPECT_THAT(events, ElementsAre("prepared", "started", "loop point", "seek"));
        EXPECT_EQ(requests, 1);
    }
}

TEST_F(StreamedVideoTest, AClipWithItsIndexAtTheEndPlaysFromAnyServer) {
    const std::string clip = Clip(kLargeClip);
    // moov names the MP4 index. It lies more than 4,000,000 bytes in, so the player has to fetch
    // it by a jump or take in the clip up to there before the first picture.
    ASSERT_GT(clip.find("moov"), 4'000'000u);
    // With ranges a few jumps are allowed, without them a single download has to do. At half a
    // million bytes an answer, this clip takes more than eight requests.
    const struct {
        const char* server;
        std::string path;
        int mostRequests;
    } cases[] = {{"with ranges", Serve(File(clip)), 4},
                 {"without ranges", Serve(WithoutRanges(File(clip))), 1},
                 {"that tells no length", Serve(OfUnknownLength(clip)), 1},
                 {"that keeps hanging up", Serve(OnlySome(clip, 500'000, HangUp)), 30}};
    Start();
    for (const auto& c : cases) {
        Play(server.Base() + c.path);
        EXPECT_TRUE(PlaysThrough()) << c.server << ": " << error;
        EXPECT_LE(requests, c.mostRequests) << c.server;
    }
}

TEST_F(StreamedVideoTest, ABadClipOrServerGivesTheErrorEvent) {
    const std::string mp4 = Clip(kLargeClip + "-movflags faststart");
    const std::string webm = Clip(kNumberedPictures + "-c:v libvpx-vp9 -vf loop=3:25", "a.webm");
    const std::string indexLast = Clip(kNumberedPictures, "local.mp4");
    // A real file that stays on the disk, so a refusal of its address can't come from a missing
    // file.
    const std::string local = temp.DataFolder() + "/local.mp4";
    std::string damaged = mp4;
    // The first tenth, with the index that faststart puts in front, stays whole and the length is
    // unchanged, so it is the picture data that fails.
    std::fill(damaged.begin() + std::ssize(damaged) / 10, damaged.end(), '\x55');
    // Playlists and file lists can lead a media library to other files; the player has to refuse
    // them as no video.
    const std::string playlist =
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1,\nfile:" + local +
        "\n#EXT-X-ENDLIST\n";

    const std::string noVideo = "the clip is not a complete MP4, WebM, Matroska or AVI video";
    const std::string notWeb = "the address is not an http or https address";
    const struct {
        const char* what;
        std::string address, error;
    } cases[] = {
        {"missing", "missing.mp4", "the server answers with status 404"},
        {"empty", Serve(WithoutRanges(File(""))), noVideo},
        {"a web page", Serve(File("<html>Please log in</html>")), noVideo},
        {"a playlist", Serve(File(playlist)), noVideo},
        {"a list of files", Serve(File("ffconcat version 1.0\nfile local.mp4\n")), noVideo},
        {"cut before its index", Serve(File(indexLast.substr(0, indexLast.size() / 3))), noVideo},
        {"a cut MP4", Serve(File(mp4.substr(0, mp4.size() / 10))), "the clip is cut off"},
        {"a cut WebM", Serve(File(webm.substr(0, webm.size() / 2))), "the clip is cut off"},
        {"damaged", Serve(File(damaged)), "the clip is damaged"},
        {"only sound", Serve(File(Clip(kTone))), "the clip holds no pictures"},
        {"huge pictures",
         Serve(File(Clip("-f lavfi -i color=size=8192x2080 -frames 1 -c:v mjpeg"))),
         "pictures of 8192x2080 pixels are too large"},
        {"a server that always hangs up", Serve(WithoutRanges(OnlySome(mp4, 200'000, HangUp))),
         "the server broke off the download"},
        {"no server", "http://127.0.0.1:1/a.mp4", "the server can't be reached"},
        {"a local file", "file://" + local, notWeb},
        {"joined local files", "concat:" + local + "|" + local, notWeb},
        {"sent to a local file",
         Serve([&](const auto&, auto& response) { response.set_redirect("file://" + local); }),
         notWeb},
    };
    Start();
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        // Entries without a colon are paths on the test's server, the others whole addresses.
        Play(c.address.find(':') == std::string::npos ? server.Base() + c.address : c.address);
        EXPECT_FALSE(PlaysThrough()) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    // The error event is the one report: the libraries print nothing of their own.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(StreamedVideoTest, AServerWithAnUntrustedCertificateIsRefused) {
    const std::string key = temp.DataFolder() + "/key", certificate = temp.DataFolder() + "/cert";
    // The certificate is signed with its own key, so no authority vouches for it.
    RunProgram({"openssl", "req", "-x509", "-newkey", "ed25519", "-nodes", "-subj", "/CN=127.0.0.1",
                "-keyout", key, "-out", certificate});
    LocalServer secure(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str()));
    Start();
    secure.Start(1);
    Play("https://127.0.0.1:" + std::to_string(secure.Port()) + "/a.mp4");
    EXPECT_FALSE(PlaysThrough());
    EXPECT_EQ(error, "the server's certificate can't be trusted");
}

TEST_F(StreamedVideoTest, AStalledServerGivesTheErrorEventAfterWhatItHasSent) {
    // The index comes first here, so half a million bytes are enough to prepare and start. The
    // error has to come after these two events, not in place of them.
    const auto path = Serve(OnlySome(Clip(kLargeClip + "-movflags faststart"), 500'000, Stall));
    Start({.stallSeconds = 2});
    Play(server.Base() + path);
    EXPECT_FALSE(PlaysThrough());
    EXPECT_EQ(error, "the server has stopped answering");
    EXPECT_THAT(events, ElementsAre("prepared", "started"));
}

TEST_F(StreamedVideoTest, StoppingAndQuittingLeaveNothingAndDoNotWaitForAStalledServer) {
    const std::string clip = Clip(kTone + kLargeClip + "-movflags faststart");
    // Ten bytes leave the player waiting while it opens the clip, 500,000 get it as far as showing
    // pictures. With a stall limit of an hour, the test can't pass by a timeout running out.
    const auto silent = Serve(OnlySome(clip, 10, Stall));
    const auto halting = Serve(OnlySome(clip, 500'000, Stall));
    Start({.stallSeconds = 3600});
    Play(server.Base() + silent);
    ASSERT_TRUE(PlaysUntil([&] { return requests > 0; }));
    // The server's threads are all there by now; the player has one.
    const auto threads = CountOf("/proc/self/task") - 1, files = CountOf("/proc/self/fd");

    // The thread count leaves out the player's own, and the file count was taken with its
    // connection open. So after Stop the threads must be back at that number and the files below
    // theirs.
    Play(server.Base() + halting);
    ASSERT_TRUE(PlaysUntil([&] { return material->picture != nullptr; }));
    player->Stop();
    EXPECT_TRUE(Eventually([&] { return CountOf("/proc/self/task") == threads; }));
    EXPECT_LT(CountOf("/proc/self/fd"), files);

    Play(server.Base() + silent);
    ASSERT_TRUE(PlaysUntil([&] { return requests > 0; }));
    const auto quitting = Clock::now();
    // Destroys the engine while the answer is stalled; half of kPatience is the limit for the
    // whole shutdown.
    rt.reset();
    EXPECT_LT(Clock::now() - quitting, kPatience / 2);
}

// The sound is a second of silence and then a second of tone, the pictures last for both.
TEST_F(StreamedVideoTest, SoundReachesTheDeviceAtItsPitchAndNotBeforeItsPictures) {
    const std::string inputs = kNumberedPictures + kTone + "-vf loop=1:25 -af adelay=1000 ";
    const std::string paths[] = {Serve(File(Clip(inputs + "-c:a aac"))),
                                 Serve(File(Clip(inputs + "-c:a libopus", "a.webm")))};
    const std::string device = temp.DataFolder() + "/sound";
    ::setenv("SDL_DISKAUDIOFILE", device.c_str(), 1);
    // SDL's disk driver writes the samples to the named file instead of to a sound card.
    Start({}, "disk");
    // The left channel without its silences.
    const auto heard = [&] {
        const std::string bytes = ReadFile(device);
        std::vector<std::int16_t> tone;
        // Four bytes are one 16-bit sample for left and one for right; an unfinished group at the
        // end is left out.
        for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
            std::int16_t sample;
            std::memcpy(&sample, &bytes[at], 2);
            // Also drops the tone's values near zero, so a rising wave goes straight from below
            // -50 to above 50, which the count below relies on.
            if (std::abs(sample) > 50) tone.push_back(sample);
        }
        return tone;
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        std::filesystem::remove(device);
        const auto began = Clock::now();
        Play(server.Base() + path);
        ASSERT_TRUE(PlaysUntil([&] { return !heard().empty(); })) << error;
        EXPECT_GT(Clock::now() - began, std::chrono::milliseconds(800));

        // Half a second of samples. The loop also reads the one after, hence the wait for more
        // than this number.
        constexpr int kSamples = video::Speaker::kRate / 2;
        ASSERT_TRUE(PlaysUntil([&] { return heard().size() > kSamples; })) << error;
        const auto tone = heard();
        int waves = 0;
        for (int i = 0; i < kSamples; ++i) waves += tone[i] < 0 && tone[i + 1] > 0;
        // Counts the rises through zero: 440 Hz gives about 220 in half a second, doubled to 440.
        EXPECT_NEAR(waves * 2, 440, 20);
    }
}

TEST_F(StreamedVideoTest, WithoutASoundCardTheClipPlaysAndNothingIsPrinted) {
    const auto path = Serve(File(Clip(kNumberedPictures + kTone)));
    ::setenv("AUDIODEV", "no-such-card", 1);
    ::testing::internal::CaptureStderr();
    // ALSA's library writes its complaints to stderr by itself, and a card that does not exist
    // gives it cause to. The clip must play to its end all the same.
    Start({}, "alsa");
    Play(server.Base() + path);
    EXPECT_TRUE(PlaysThrough()) << error;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace engine
