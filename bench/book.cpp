// A real-sized book (50 pages of 1400x2000 JPEG with 20 MB clips) loaded by the content screen at
// 60 frames a second, against `curl --parallel` writing the same files to disk. The server is
// another process. Goals: no frame above 16 ms, at most 250 MB, a ratio of at most 1.2.
//
//   bench_book                  the pages go to a tracker that drops them
//   bench_book --real-tracker   they are learned while a camera runs (goal: at most 400 MB)

#include "tools/sample/Book.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <opencv2/imgproc.hpp>
#include <thread>

#include "bench/ServerProcess.h"
#include "content/ContentServer.h"
#include "content/LoadTracker.h"
#include "content/Variabili_Globali.h"
#include "content/VideoController.h"
#include "engine/backends/tracker/PageTracker.h"
#include "engine/backends/web/CurlWeb.h"
#include "engine/testing/FakeDevice.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/Process.h"
#include "engine/testing/RunUntil.h"
#include "engine/testing/ScriptedCamera.h"
#include "engine/testing/ScriptedTracker.h"
#include "engine/testing/TempFiles.h"
#include "tools/server/FolderLayout.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;
namespace sample = tools::sample;
using Clock = std::chrono::steady_clock;

constexpr int kPages = 50;
const cv::Size kPageSize(1400, 2000);
constexpr std::size_t kClipBytes = 20 << 20;
constexpr std::chrono::microseconds kFrame(1'000'000 / 60);
constexpr int kRounds = 3;

const cv::Size kCameraSize(640, 480);
// Centred in the camera's picture, (640 - 308) / 2 = 166 and (480 - 440) / 2 = 20, and in the
// shape of a page: 308 / 440 = 1400 / 2000 = 0.7.
const cv::Rect kPageInView(166, 20, 308, 440);

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Unlike the clock, it stands still while other programs have this thread's core.
double ThreadProcessorSeconds() {
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

// Takes a copy, since it sorts. Needs at least one value; of three rounds it gives the middle one,
// so 2.1, 3.5 and 2.3 s give 2.3.
double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

void WriteBook(const fs::path& folder) {
    sample::WriteBook(
        folder, {.pages = kPages, .pageSize = kPageSize, .clipSize{50, 70}, .clipSeconds = 0.5});
    for (int page = 0; page < kPages; ++page) {
        const fs::path clip = folder / tools::layout::kClips / sample::ClipName(page);
        // Bytes added at the end bring the sample clip up to kClipBytes exactly. The sample must
        // not be longer than that, or the unsigned subtraction wraps round. The letter runs from
        // 'A' for page 0 to 'r' for page 49, so no two clips have the same padding.
        const std::string padding(kClipBytes - fs::file_size(clip), char('A' + page));
        // The flush comes before the test, so a full disk shows up here and not in the destructor,
        // which would swallow it.
        if (!(std::ofstream(clip, std::ios::binary | std::ios::app) << padding << std::flush))
            throw std::runtime_error(clip.string() + " cannot be written");
    }
    ::sync();  // or the first round would share the disk with this gigabyte
}

// In a process of its own, whose memory is not ours.
void WriteBookApart(const fs::path& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        WriteBook(folder);
        // Returning would let the child go on into the measurements as well; _Exit also leaves the
        // parent's exit handlers and unwritten output alone. If WriteBook throws, main's handler
        // ends the child with 1 instead, which the parent sees below.
        std::_Exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) < 0 || status != 0)
        throw std::runtime_error("the book could not be made");
}

double TimeCurl(const std::string& base) {
    testkit::TempFiles output;
    std::vector<std::string> command{"curl",         "--parallel",       "--parallel-immediate",
                                     "--fail",       "--fail-early",     "--remote-name-all",
                                     "--output-dir", output.DataFolder()};
    for (int page = 0; page < kPages; ++page) {
        command.push_back(content::ClipAddress(base, sample::ClipName(page)));
        command.push_back(content::TargetAddress(base, sample::TargetName(page)));
    }
    const auto start = Clock::now();
    testkit::RunProgram(command);
    return SecondsSince(start);
}

void BuildContentScreen(Scene& scene) {
    auto& loader = scene.Create("Azioni").AddComponent<LoadTracker>();
    loader.Model = &scene.Create("Model");
    loader.Model->AddComponent<MeshRenderer>();
    loader.Model->AddComponent<VideoController>();
    loader.Model->SetActive(false);
    loader.imageRectTransform = &scene.Create("Spinner").GetTransform();
    loader.Canvas_Canvas = &scene.Create("Canvas");
    loader.Scan = &scene.Create("Hint");
    scene.Create("Backdrop").AddComponent<Backdrop>();
}

// The paper must be exactly as large as kPageInView: then cvtColor finds its target fitting and
// writes into the picture, whereas for another size it would allocate pixels of its own and leave
// the picture grey.
std::shared_ptr<Texture> CameraPictureOf(const cv::Mat& paper) {
    auto picture = std::make_shared<Texture>(kCameraSize.width, kCameraSize.height);
    // Only a header over the texture's memory, so what is drawn below lands in the texture with no
    // copy.
    cv::Mat pixels(kCameraSize, CV_8UC4, picture->Pixels().data());
    pixels = cv::Scalar(90, 90, 90, 255);
    cv::cvtColor(paper, pixels(kPageInView), cv::COLOR_BGR2RGBA);
    return picture;
}

// The app without its window, timing every frame.
class Reader {
public:
    explicit Reader(std::shared_ptr<Tracker> tracker)
        : engine_({.web = std::make_shared<CurlWeb>(),
                   .files = files_,
                   .device = std::make_shared<testkit::FakeDevice>(),
                   .tracker = std::move(tracker),
                   .camera = camera_}) {
        engine_.RegisterScene(content::kContentScene, BuildContentScreen);
    }

    // Enters the content screen; gives the seconds until every page and clip is there.
    double Load() {
        // The cover is none of the pages, so a real tracker searches all the while.
        camera_->picture = CameraPictureOf(sample::DrawCover(kPageInView.size()));
        // The previous round left 50 lines of each kind; kept, they would end the wait below
        // before a frame had run.
        log_.Clear();
        const auto start = Clock::now();
        engine_.LoadScene(content::kContentScene);
        RunUntil([&] {
            return log_.CountStartingWith("Target with video player created for: ") == kPages &&
                   log_.CountStartingWith("Video downloaded to: ") == kPages;
        });
        const double seconds = SecondsSince(start);
        if (fs::file_size(files_->DataFolder() + "/Resources") != kClipBytes)
            throw std::runtime_error("the clip file is not whole");
        return seconds;
    }

    // Pages are learned in turn, so all are once the last one to arrive is found.
    void FindLastPage() {
        const Ref<ImageTarget> last = Services::GetTracker().Targets().back();
        // Targets may arrive in another order than the pages, so the page to show is looked up by
        // name. Should no name fit, the cover stays in view and the wait below runs into its
        // deadline.
        for (int page = 0; page < kPages; ++page)
            if (sample::TargetName(page) == last->TargetName())
                camera_->picture = CameraPictureOf(sample::DrawPage(page, kPageInView.size()));
        RunUntil([&] { return last->Status() == TargetStatus::Tracked; });
    }

    double LongestFrame() const { return longestFrame_; }
    double BusiestFrame() const { return busiestFrame_; }

private:
    // Runs frames until `done` holds, which is asked before each frame, so a condition already met
    // runs none. An error in the log or the passing of testkit::kPatience ends it with an
    // exception. The limit starts afresh with each call.
    void RunUntil(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + testkit::kPatience;
        while (!done()) {
            if (!log_.Errors().empty()) throw std::runtime_error(log_.Errors().front());
            const auto start = Clock::now();
            if (start > deadline)
                throw std::runtime_error("nothing came after: " + log_.Lines().back().text);
            const double used = ThreadProcessorSeconds();
            engine_.RunFrame(std::chrono::duration<double>(kFrame).count());
            busiestFrame_ = std::max(busiestFrame_, ThreadProcessorSeconds() - used);
            longestFrame_ = std::max(longestFrame_, SecondsSince(start));
            // Counted from the frame's start, so a frame of 5 ms sleeps for about 11.7 ms more,
            // and one that overran goes on at once. The sleep is in neither of the two figures.
            std::this_thread::sleep_until(start + kFrame);
        }
    }

    testkit::LogCapture log_;
    std::shared_ptr<testkit::TempFiles> files_ = std::make_shared<testkit::TempFiles>();
    std::shared_ptr<testkit::ScriptedCamera> camera_ = std::make_shared<testkit::ScriptedCamera>();
    // After log_, files_ and camera_, because its initializer uses the last two and members are
    // made in this order; it is also destroyed before them.
    Engine engine_;
    double longestFrame_ = 0, busiestFrame_ = 0;
};

long PeakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives the highest resident size so far in kilobytes; the curl, server and book
    // processes are not in it.
    return usage.ru_maxrss / 1024;
}

void Measure(bool realTracker) {
    testkit::TempFiles book;
    WriteBookApart(book.DataFolder());
    const ServerProcess server(book.DataFolder());
    content::Servers::first = server.Base();
    Variabili_Globali::Cod = sample::kSampleCode;

    // One Reader for all rounds, so its two frame maxima cover every round, and with a real
    // tracker the learning too. The first arm is converted to the base type because the two
    // shared_ptr types would otherwise have no common one.
    Reader reader(realTracker ? std::shared_ptr<Tracker>(std::make_shared<PageTracker>())
                              : std::make_shared<testkit::ScriptedTracker>());
    std::vector<double> ours, curl;
    for (int round = 1; round <= kRounds; ++round) {
        curl.push_back(TimeCurl(content::Servers::first));
        ours.push_back(reader.Load());
        std::printf("round %d: curl --parallel %.2f s, loaded in %.2f s", round, curl.back(),
                    ours.back());
        if (realTracker) {
            const auto loaded = Clock::now();
            reader.FindLastPage();
            std::printf(", learned %.2f s later", SecondsSince(loaded));
        }
        std::printf("\n");
    }
    std::printf("most processor time in a frame: %.1f ms\n", reader.BusiestFrame() * 1000);
    std::printf("longest_frame_ms: %.1f\n", reader.LongestFrame() * 1000);
    std::printf("peak_mb: %ld\n", PeakMegabytes());
    // Each side's median is taken first, then the ratio: 2.4 s against 2.0 s gives 1.20.
    std::printf("ratio: %.2f\n", Median(ours) / Median(curl));
}

}  // namespace

int main(int argc, char** argv) {
    const bool realTracker = argc == 2 && std::string_view(argv[1]) == "--real-tracker";
    if (argc > 1 && !realTracker) {
        std::fprintf(stderr, "usage: bench_book [--real-tracker]\n");
        return 2;
    }
    ::setenv("no_proxy", "*", 1);
    try {
        Measure(realTracker);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
