// The real program on a real display, with a real server and a film for its camera.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <opencv2/imgproc.hpp>
#include <optional>

#include "engine/testing/TempFiles.h"
#include "tests/program/Desktop.h"
#include "tools/sample/Book.h"
#include "tools/sample/Sample.h"
#include "tools/server/SampleServer.h"

using namespace engine::testkit;
using ::testing::AssertionResult;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

const std::string kProgram = PROGRAM_FOLDER "/pagina";
const std::string kCode = tools::sample::kSampleCode;
// Both points count from the window's own corner, as Click does. The tests that use them never
// resize the window, so another opening size or layout needs new points.
const cv::Size kWindow(960, 720), kPortrait(450, 900);
const cv::Point kEnterButton(345, 632), kResetButton(100, 46);
// The same plan makes the film and tells ClipLiesOnThePage where the page is, which works for a
// screenshot at any moment of the hold because the page lies still.
constexpr tools::sample::FilmPlan kFilm{.pages = 1, .secondsPerPage = 7, .sway = false};

// With -y an existing film is overwritten without a question, so a test can call FilmCode twice.
void Ffmpeg(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"ffmpeg", "-v", "error", "-y"});
    RunProgram(arguments);
}

// The test's clip is plain magenta, which nothing in the film is.
cv::Mat ClipPixels(const cv::Mat& screenshot) {
    cv::Mat mask;
    // Magenta is 255, 0, 255 in OpenCV's blue, green, red order; 65 levels of slack allow for what
    // video encoding does to it.
    cv::inRange(screenshot, cv::Scalar(190, 0, 190), cv::Scalar(255, 65, 255), mask);
    return mask;
}

// Whether the clip covers the held page and nothing else, to within a few pixels.
bool ClipLiesOnThePage(const cv::Mat& screenshot) {
    const cv::Size film = tools::sample::kFilmSize;
    // Assumes the film is shown as large as its shape allows and centred: the smaller scale wins,
    // and half of the space left over is the margin.
    const float scale =
        std::min(float(screenshot.cols) / film.width, float(screenshot.rows) / film.height);
    const cv::Point2f margin = (cv::Point2f(screenshot.size()) - cv::Point2f(film) * scale) / 2;
    const auto shot = kFilm.At(kFilm.HeldFrom(0) + 1).value();
    std::vector<cv::Point> outline;
    for (cv::Point2f corner : shot.corners) outline.push_back(margin + corner * scale);

    cv::Mat page = cv::Mat::zeros(screenshot.size(), CV_8U);
    cv::fillConvexPoly(page, outline, 255);
    // Marks bare page and stray magenta alike. The black outline then drawn over it, 9 wide,
    // forgives about four pixels on either side of the edge.
    cv::Mat wrong = page != ClipPixels(screenshot);
    cv::polylines(wrong, outline, true, 0, 9);
    return cv::countNonZero(wrong) == 0;
}

class ProgramTest : public ::testing::Test {
protected:
    void MakeBook() {
        tools::sample::WriteSample(folder, base, kFilm);
        // ffmpeg makes no folders, so clip/ has to exist before this step.
        Ffmpeg({"-f", "lavfi", "-i", "color=magenta:s=160x224:d=2", "-f", "lavfi", "-i", "sine=d=2",
                folder / "clip" / tools::sample::ClipName(0)});
    }
    // A film of nothing but the QR code of `text`.
    void FilmCode(const std::string& text) {
        RunProgram({"qrencode", "-s", "8", "-o", folder / "code.png", text});
        // Centres the code on gray. With 8 pixels a module and qrencode's margin of four modules,
        // 49 modules a side give 456 pixels and fit; 53 give 488, and pad would fail.
        Ffmpeg({"-loop", "1", "-i", folder / "code.png", "-t", "1", "-vf", "pad=640:480:-1:-1:gray",
                "-pix_fmt", "yuv420p", film});
    }

    // The film has to be made first. The data folder is the same at each start within a test, so a
    // second start finds what the first one stored.
    void Start(const std::string& scene = "Copertina") {
        pagina.emplace(
            std::vector<std::string>{kProgram, "--scene=" + scene, "--camera=" + film.string(),
                                     "--first-server=" + base, "--second-server=" + base + "PG/",
                                     "--data-folder=" + (folder / "data").string()},
            std::vector<std::string>{desktop.Variable(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                     "SDL_AUDIODRIVER=dummy", "PAGINA_CONFIG",
                                     "XDG_CONFIG_HOME=" + folder.string(), "no_proxy=*"});
        read = 0;
        desktop.FindWindow();
    }
    // Returns the exit code, or -1 if the program outlives the wait; Wait is reached only once it
    // has ended, so a hung program cannot hang the test.
    int Quit(int signal) {
        pagina->Signal(signal);
        return Eventually([&] { return pagina->HasEnded(); }) ? pagina->Wait() : -1;
    }

    // Waits for these lines of the log, in this order, after those awaited before.
    AssertionResult Logs(const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            std::size_t at = 0;
            const auto found = [&] {
                return (at = pagina->Errors().find(line + "\n", read)) != std::string::npos;
            };
            // Looks again after the program has ended, since its last words may have arrived
            // between the search and the check for its end.
            if (!Eventually([&] { return found() || pagina->HasEnded(); }) || !found())
                return ::testing::AssertionFailure() << "no line '" << line << "'";
            // Leaves `read` on the line's newline, so the same text awaited again must be logged
            // again.
            read = at + line.size();
        }
        return ::testing::AssertionSuccess();
    }
    bool Shows(const std::function<bool(const cv::Mat&)>& looksRight) {
        return Eventually([&] { return looksRight(desktop.Screenshot()); });
    }
    AssertionResult ShowsTheCover() {
        if (auto logged = Logs({"Carico Dati", "Carico Copertina: " + kCode}); !logged)
            return logged;
        // Channel 2 is red. The pixel is polled because the button may be drawn after the line is
        // logged.
        return AssertionResult(
            Shows([](const cv::Mat& s) { return s.at<cv::Vec3b>(kEnterButton)[2] == 255; }));
    }
    AssertionResult PlaysThePage() {
        return Logs({"CaricoDati", "Target with video player created for: page-1.jpg",
                     "Target status: page-1.jpg TRACKED -- NORMAL", "Started: page-1.mp4"});
    }
    // Looks through the process's open files in /proc for the film. The error code makes entries
    // that are no files, such as sockets, count as different instead of throwing.
    bool HoldsTheCamera() {
        std::error_code gone;
        for (const auto& file :
             fs::directory_iterator("/proc/" + std::to_string(pagina->Id()) + "/fd"))
            if (fs::equivalent(file, film, gone)) return true;
        return false;
    }
    std::string StoredSettings() { return ReadFile(folder / "data/settings.json"); }

    void TearDown() override {
        if (HasFailure() && pagina) std::cerr << "The program's log:\n" << pagina->Errors();
    }

    TempFiles temp;
    const fs::path folder = temp.DataFolder(), film = folder / "film.mp4";
    std::optional<tools::SampleServer> server{folder};
    // A copy, so tests can still build links after they have stopped the server.
    const std::string base = server->Base();
    // Declared before the program and so destroyed after it: the display outlasts its window.
    Desktop desktop;
    std::optional<Process> pagina;
    std::size_t read = 0;
};

TEST_F(ProgramTest, ABookIsScannedPlayedRememberedAndForgotten) {
    MakeBook();
    Start();
    ASSERT_TRUE(Logs({"Decoded QR Code: " + base + "app.php?cod=" + kCode}));
    ASSERT_TRUE(ShowsTheCover());
    desktop.Click(kEnterButton);
    ASSERT_TRUE(PlaysThePage());
    ASSERT_TRUE(Shows(ClipLiesOnThePage));
    ASSERT_TRUE(Logs({"Target status: page-1.jpg NO_POSE -- NOT_OBSERVED"}));
    EXPECT_TRUE(Shows([](const cv::Mat& s) { return cv::countNonZero(ClipPixels(s)) == 0; }));
    EXPECT_EQ(Quit(SIGTERM), 0);
    // Compared inside EXPECT_TRUE so that a failure does not print two whole videos.
    EXPECT_TRUE(ReadFile(folder / "data/Resources") == ReadFile(folder / "clip/page-1.mp4"));

    Start();
    ASSERT_TRUE(ShowsTheCover());
    EXPECT_THAT(pagina->Errors(), Not(HasSubstr("WebCam")))
        << "a restart goes straight to the cover";
    desktop.Press("Return");
    ASSERT_TRUE(PlaysThePage());

    // Filmed before the click, because the reset opens the camera at once. A text that is no link
    // leaves no new code in the settings, so the empty one found at the end comes from the reset.
    FilmCode("no book");
    desktop.Click(kResetButton);
    ASSERT_TRUE(Logs({"Camera initialized successfully.", "Decoded QR Code: no book"}));
    EXPECT_THAT(StoredSettings(), HasSubstr(kCode));
    EXPECT_EQ(Quit(SIGINT), 0);
    EXPECT_THAT(StoredSettings(), HasSubstr(R"("COD": "")")) << "the reset is saved at the end";
}

TEST_F(ProgramTest, ScanningGoesOnAfterTheFocusCameBackAndResetWorksWithTheServerDown) {
    server.reset();
    FilmCode("no book");
    Start();
    ASSERT_TRUE(Logs({"Decoded QR Code: no book"}));
    desktop.FocusElsewhere();
    // Awaited before the film is replaced, so that the program is not reading the file while it is
    // rewritten.
    ASSERT_TRUE(Eventually([&] { return !HoldsTheCamera(); }));

    FilmCode(base + "app.php?cod=" + kCode);
    desktop.Focus();
    ASSERT_TRUE(Logs({"Camera initialized successfully.", "Visualizza Cop: " + kCode}));

    desktop.Press("Return");  // there is no cover, so nothing to enter
    desktop.Press("BackSpace");
    // The same lines as before, but Logs searches past those, so this takes a second opening of
    // the camera and a second scan.
    ASSERT_TRUE(Logs({"Camera initialized successfully.", "Visualizza Cop: " + kCode}));
    EXPECT_THAT(pagina->Errors(), Not(HasSubstr("Carico")));
}

TEST_F(ProgramTest, IntroPlaysTheBuiltInBookInAPortraitWindow) {
    MakeBook();
    Start("Intro");
    desktop.Resize(kPortrait);
    ASSERT_TRUE(PlaysThePage());
    EXPECT_TRUE(Shows(ClipLiesOnThePage));
}

TEST_F(ProgramTest, ScannerLogsAnyTextWithoutItsControlCharacters) {
    FilmCode("Hello\x1B[2J\nworld");
    Start("Scanner");
    // The raw string holds backslashes, not control characters: the newline in the code is spelled
    // out too, which keeps the text on one log line.
    ASSERT_TRUE(Logs({R"(Decoded QR Code: Hello\x1B[2J\nworld)"}));
    EXPECT_EQ(Quit(SIGTERM), 0);
    EXPECT_THAT(pagina->Errors(), Not(HasSubstr("\x1B")));
}

TEST_F(ProgramTest, GeneratorShowsACodeThatAnotherReaderReadsInBothLayouts) {
    FilmCode("unused");
    Start("Generator");
    for (const cv::Size size : {kWindow, kPortrait}) {
        desktop.Resize(size);
        EXPECT_TRUE(Shows([&](const cv::Mat& screenshot) {
            cv::imwrite(folder / "shot.png", screenshot);
            Process reader({"zbarimg", "--quiet", "--raw", folder / "shot.png"});
            // The size is compared as well, so a picture from before the resize cannot pass for
            // the new layout.
            return screenshot.size() == size && reader.Wait() == 0 &&
                   reader.Output() == "Hello World !\n";
        })) << size;
    }
}

TEST(Program, WhatItCannotRunWithGetsOneSentenceAndAFailure) {
    TempFiles home;
    const std::pair<std::string, std::string> cases[] = {
        {"--frob\x1B", R"(pagina: there is no option '--frob\x1B': see pagina --help)"},
        {"--scene=Generator",
         "pagina: there is no display to open a window on: run it on a desktop, or set DISPLAY"},
    };
    // Both cases run with the same variables, yet the first gets the sentence about its option:
    // options are judged before the display is looked for.
    for (const auto& [option, sentence] : cases) {
        Process pagina({kProgram, option},
                       {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_CONFIG_HOME",
                        "XDG_DATA_HOME", "HOME=" + home.DataFolder()});
        EXPECT_EQ(pagina.Wait(), 1);
        EXPECT_EQ(pagina.Errors(), sentence + "\n");
    }
    EXPECT_THAT(RunProgram({kProgram, "--help"}), HasSubstr("--camera"));
}

}  // namespace
