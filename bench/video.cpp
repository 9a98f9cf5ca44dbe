// The player against the ffmpeg program on one thread, both making RGBA
// pictures of the same 720p H.264 clip from the same server. The last lines are
// the ratios of processor time per picture (goal: at most 1.1) and of the time
// to the first picture (goal: at most 1.0).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/video/StreamedVideo.h"
#include "engine/engine.h"
#include "engine/services/VideoPlayer.h"
#include "engine/testing/LocalServer.h"
#include "engine/testing/Process.h"
#include "engine/testing/TempFiles.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

constexpr int kPictures = 300;
constexpr int kPlayRounds = 3, kStartRounds = 15;
constexpr auto kFrameTime = 16667us;

template <class Work>
double WallMilliseconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Ten seconds with the grain of a filmed clip, at 4 Mbit/s.
std::string MakeClip() {
    testkit::TempFiles temp;
    const std::string path = temp.DataFolder() + "/clip.mp4";
    testkit::RunProgram({"ffmpeg", "-f", "lavfi", "-i",
                         "testsrc2=size=1280x720:rate=30,noise=alls=12:allf=t", "-frames",
                         std::to_string(kPictures), "-c:v", "libx264", "-b:v", "4M", "-maxrate",
                         "4M", "-bufsize", "1M", "-pix_fmt", "yuv420p", path});
    return testkit::ReadFile(path);
}

template <class Work>
double ProcessorMilliseconds(Work work) {
    const std::clock_t start = std::clock();
    work();
    return double(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
}

template <class Done>
void RunFramesUntil(std::chrono::microseconds frameTime, Done done) {
    while (!done()) {
        std::this_thread::sleep_for(frameTime);
        Runtime::Current().RunFrame(std::chrono::duration<double>(frameTime).count());
    }
}

void PlayUntil(VideoPlayer& player, Event<VideoPlayer&>& event,
               std::chrono::microseconds frameTime) {
    bool happened = false;
    const ListenerId listener = event.Add([&](VideoPlayer&) { happened = true; });
    player.Play();
    RunFramesUntil(frameTime, [&] { return happened || !player.IsPlaying(); });
    if (!happened) throw std::runtime_error("the clip does not play");
    player.Stop();
    event.Remove(listener);
}

// A `speed` of 0 is flat out, 1 is real time.
testkit::Process StartFfmpeg(const std::string& address, int pictures, int speed = 0) {
    return testkit::Process({"ffmpeg", "-benchmark", "-threads", "1", "-filter_threads", "1",
                             "-readrate", std::to_string(speed), "-i", address, "-frames",
                             std::to_string(pictures), "-pix_fmt", "rgba", "-f", "null", "-"});
}

// Waits for its end. The processor time is the program's own count, which leaves out its start.
double MillisecondsUsedBy(testkit::Process&& ffmpeg) {
    if (ffmpeg.Wait() != 0) throw std::runtime_error(ffmpeg.Errors());
    const std::string report = ffmpeg.Errors();
    const auto seconds = [&](const std::string& key) {
        return std::stod(report.substr(report.rfind(key) + key.size()));
    };
    return (seconds("utime=") + seconds("stime=")) * 1000;
}

// What else the machine does can only add to a time.
double Report(const char* what, const std::vector<double>& milliseconds) {
    const double least = std::ranges::min(milliseconds);
    std::printf("%-44s %7.2f ms\n", what, least);
    return least;
}

}  // namespace

int main() {
    testkit::LocalServer server;
    server.Routes().Get("/clip.mp4", [clip = MakeClip()](const auto&, httplib::Response& response) {
        response.set_content_provider(clip.size(), "video/mp4",
                                      [&](auto offset, auto length, auto& sink) {
                                          return sink.write(&clip[offset], length);
                                      });
    });
    server.Start(4);

    Engine engine{Services{.video = std::make_shared<StreamedVideo>()}};
    auto& surface = engine.ActiveScene().Create("Video");
    surface.AddComponent<MeshRenderer>();
    auto& player = surface.AddComponent<VideoPlayer>();
    player.url = server.Base() + "clip.mp4";

    // This process also runs the frame loop and the server. What those cost
    // shows while ffmpeg plays the clip in the player's place.
    std::vector<double> playing, serving, theirs, theirsPaced;
    for (int round = 0; round < kPlayRounds; ++round) {
        const auto play = [&] { PlayUntil(player, player.loopPointReached, kFrameTime); };
        playing.push_back(ProcessorMilliseconds(play) / kPictures);
        theirs.push_back(MillisecondsUsedBy(StartFfmpeg(player.url, kPictures)) / kPictures);

        auto paced = StartFfmpeg(player.url, kPictures, 1);
        const auto serve = [&] { RunFramesUntil(kFrameTime, [&] { return paced.HasEnded(); }); };
        serving.push_back(ProcessorMilliseconds(serve) / kPictures);
        theirsPaced.push_back(MillisecondsUsedBy(std::move(paced)) / kPictures);
    }
    double ourPicture = Report("per picture: this process, playing", playing);
    ourPicture -= Report("per picture: of that, frame loop and server", serving);
    const double theirPicture = Report("per picture: ffmpeg, flat out", theirs);
    Report("per picture: ffmpeg, in real time", theirsPaced);

    std::vector<double> ourFirst, theirFirst, theirStart;
    for (int round = 0; round < kStartRounds; ++round) {
        ourFirst.push_back(WallMilliseconds([&] { PlayUntil(player, player.started, 200us); }));
        theirFirst.push_back(
            WallMilliseconds([&] { MillisecondsUsedBy(StartFfmpeg(player.url, 1)); }));
        theirStart.push_back(WallMilliseconds([] { testkit::RunProgram({"ffmpeg", "-version"}); }));
    }
    const double ourWait = Report("first picture: player", ourFirst);
    const double theirWait = Report("first picture: ffmpeg", theirFirst);
    Report("first picture: of that, ffmpeg's own start", theirStart);

    std::printf("ratio: %.3f\nfirst_picture_ratio: %.3f\n", ourPicture / theirPicture,
                ourWait / theirWait);
}
