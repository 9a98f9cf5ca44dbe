/*
 * Writes a sample book and a sample film to a temporary folder and checks the results from
 * outside: ffmpeg pulls out stills, ffprobe names the streams, and the app's own reader scans the
 * codes. Pictures are compared with freshly drawn pages by average difference, with a margin
 * because JPEG and video lose detail. The film plan that made the film also tells where to look
 * for a page in it.
 */
#include <gmock/gmock.h>

#include <opencv2/imgproc.hpp>

#include "content/Intro.h"
#include "engine/backends/qr/ZxingQrCodes.h"
#include "engine/testing/Process.h"
#include "engine/testing/TempFiles.h"
#include "tests/tools/sample/Difference.h"
#include "tools/sample/Book.h"
#include "tools/sample/PictureFile.h"
#include "tools/sample/Sample.h"
#include "tools/sample/draw/Shapes.h"

namespace {

using namespace tools::sample;
using engine::testkit::ReadFile;
using engine::testkit::RunProgram;
using testing::HasSubstr;
using testing::ThrowsMessage;

class SampleTest : public testing::Test {
protected:
    // What `video` shows at `time`.
    cv::Mat Still(const std::filesystem::path& video, double time) {
        // Each call overwrites the same file, which is harmless because the picture is read into
        // memory before returning.
        const std::string still = temp.DataFolder() + "/still.png";
        RunProgram(
            {"ffmpeg", "-y", "-ss", std::to_string(time), "-i", video, "-frames", "1", still});
        return ReadPicture(still);
    }

    engine::testkit::TempFiles temp;
    // The space in the name shows that paths reach the called programs as one argument.
    const std::filesystem::path folder = temp.DataFolder() + "/a book";
};

// With the app's own reader, which wants RGBA and the bottom row first.
std::string Scan(const cv::Mat& picture) {
    cv::Mat rgba;
    cv::cvtColor(picture, rgba, cv::COLOR_BGR2RGBA);
    cv::flip(rgba, rgba, 0);
    return engine::ZxingQrCodes().MakeReader()->Decode({rgba.datastart, rgba.dataend}, rgba.cols,
                                                       rgba.rows);
}

// The page within the shot's corners, straightened out.
cv::Mat CutOut(const cv::Mat& frame, const Shot& shot, cv::Size size) {
    // The corners must come in the same order as those of Box, since the transform pairs them by
    // position; another order would turn or mirror the page.
    const Shape corners(shot.corners.begin(), shot.corners.end());
    cv::Mat page;
    cv::warpPerspective(
        frame, page, cv::getPerspectiveTransform(corners, Box({Point(), cv::Size2f(size)})), size);
    return page;
}

TEST_F(SampleTest, TheBookAnswersBothCodesWithEachPagesPictureAndSoundingClip) {
    const BookOptions options{
        .pages = 2, .pageSize = {280, 400}, .clipSize = {140, 200}, .clipSeconds = 0.5};
    WriteBook(folder, options);

    // Both codes must lead to the same answer, so the book opens by the sample's code and by the
    // built-in one.
    for (const std::string& code : {std::string(kSampleCode), Intro::BuiltinCode()})
        EXPECT_EQ(ReadFile(folder / "books" / (code + ".txt")),
                  "cover.jpg[page-1|page-1.jpg|page-1.mp4#page-2|page-2.jpg|page-2.mp4#");
    EXPECT_EQ(ReadPicture(folder / "cover/cover.jpg").size(), options.pageSize);
    EXPECT_LT(Difference(ReadPicture(folder / "thumbnailer/targets/page-2.jpg"),
                         DrawPage(1, options.pageSize)),
              8);
    const auto clip = folder / "clip/page-2.mp4";
    EXPECT_LT(Difference(Still(clip, 0), DrawLivePage(1, options.clipSize, 0)), 12);
    // One line per stream: the clip needs a sound track as well as a picture.
    EXPECT_EQ(RunProgram({"ffprobe", "-show_entries", "stream=codec_name", "-of", "csv=p=0", clip}),
              "h264\naac\n");
}

TEST_F(SampleTest, TheFilmShowsTheContentLinkAndThenThePageWhereThePlanSays) {
    const FilmPlan plan{.pages = 1, .secondsPerPage = 1};
    WriteSample(folder, "http://127.0.0.1:4321/", plan);
    const auto film = folder / kFilmName;

    const std::string link = "http://127.0.0.1:4321/app.php?cod=fallenstar";
    EXPECT_EQ(Scan(ReadPicture(folder / kQrCodeName)), link);
    // The code has to stay readable from the very first frame to shortly before the back leaves.
    for (const double time : {0.0, 1.0, 2.0, 2.9}) EXPECT_EQ(Scan(Still(film, time)), link) << time;

    // Half a second into a hold of one second, the page is well away from its arrival and
    // departure.
    const double time = plan.HeldFrom(0) + 0.5;
    const cv::Size size(280, 392);
    const cv::Mat filmed = CutOut(Still(film, time), plan.At(time).value(), size);
    EXPECT_LT(Difference(filmed, DrawPage(0, size)), 12);
}

TEST_F(SampleTest, WhatCannotBeMadeIsReported) {
    // The first base lacks the scheme, the second the closing slash that paths are appended to.
    for (const char* base : {"127.0.0.1/", "http://127.0.0.1"})
        EXPECT_THROW(WriteSample(folder, base), std::invalid_argument) << base;

    // A folder where the clip belongs makes writing that file fail.
    std::filesystem::create_directories(folder / "clip/page-1.mp4");
    EXPECT_THAT(
        [&] {
            WriteBook(folder, {.pages = 1, .pageSize = {100, 140}});
        },
        ThrowsMessage<std::runtime_error>(HasSubstr("page-1.mp4")));
    // The answers are written after the clips, so a failed clip must leave none behind. WriteBook
    // has created the folder by then, so it can be asked whether it is empty.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "books"));
}

}  // namespace
