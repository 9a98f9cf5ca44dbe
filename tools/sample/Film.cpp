/*
 * Films the book by compositing: the table and all sheets are painted once, and for each frame the
 * plan tells which sheet shows and where its corners lie. LaySheet warps that sheet and blends it
 * over a fresh copy of the table, so nothing carries over from frame to frame. When the plan has
 * no shot, the bare table is the frame.
 */
#include "tools/sample/Film.h"

#include <map>
#include <opencv2/imgproc.hpp>

#include "tools/sample/VideoFile.h"
#include "tools/sample/art/Stage.h"

namespace tools::sample {

namespace {

// Where the page lies on its sheet, with room around it for the shadow. It is
// only a little larger than it shows in the film, or it would shimmer.
const cv::Rect kPageOnSheet(30, 30, 350, 490);
// The page's 350 by 490 plus 30 on each side. Below the shifted shadow 21 pixels remain, three
// times the blur's sigma of 7, so it fades out before the sheet ends.
const cv::Size kSheetSize(410, 550);
const cv::Point kShadowOffset(5, 9);

cv::Mat DrawTable() {
    constexpr float kPlank = 124;
    const cv::Size2f size = kFilmSize;
    Stage stage(Canvas(kFilmSize, size), 0, std::nullopt);
    // Tops at -40, 84, 208, 332 and 456 cover the film's 480 rows, with the first and last plank
    // cut by the edge.
    for (float top = -40; top < size.height; top += kPlank) {
        const Color wood = Mix(0xc99662, 0xb07a4a, stage.Roll());
        stage.canvas.Fill(Box({0, top, size.width, kPlank}), wood, Darker(wood, 0.08f));
        for (int grain = 0; grain < 70; ++grain) {
            const Point start = stage.Spot({-300, top, size.width + 200, kPlank});
            stage.canvas.Fill(Leaf(start, stage.Near(start + Point(420, 0), 5), stage.Roll(1, 4)),
                              Faded(stage.Pick({0x6b4226, 0xe8c08c}), 0.16f));
        }
        stage.canvas.Fill(Box({0, top, size.width, 2}), Darker(wood, 0.45f));
    }
    stage.canvas.Glow({140, 40}, 620, Faded(kCream, 0.3f));
    return stage.canvas.Picture();
}

// The page over its soft shadow, as premultiplied BGRA.
cv::Mat4b WithShadow(const cv::Mat& page) {
    cv::Mat4b sheet(kSheetSize, cv::Vec4b());
    // Black at any alpha is already premultiplied. The shadow is blurred before the page is laid
    // on it, so the page stays sharp.
    sheet(kPageOnSheet + kShadowOffset) = cv::Vec4b(0, 0, 0, 130);
    cv::GaussianBlur(sheet, sheet, {}, 7);
    cv::Mat small;
    cv::resize(page, small, kPageOnSheet.size(), 0, 0, cv::INTER_AREA);
    // The conversion sets alpha to 255 and writes straight into the sheet, as size and type
    // already match.
    cv::cvtColor(small, sheet(kPageOnSheet), cv::COLOR_BGR2BGRA);
    return sheet;
}

void LaySheet(cv::Mat3b& frame, const cv::Mat4b& sheet, const std::array<Point, 4>& corners) {
    // Corners lie on pixels' edges, while OpenCV counts from their centres.
    const Point half(0.5f, 0.5f);
    Shape from = Box(kPageOnSheet), to(corners.begin(), corners.end());
    for (Point& corner : from) corner -= half;
    for (Point& corner : to) corner -= half;
    cv::Mat4b laid;
    // What lies outside the sheet comes out as all zeros, and alpha 0 leaves the table as it is.
    cv::warpPerspective(sheet, laid, cv::getPerspectiveTransform(from, to), frame.size());
    for (int y = 0; y < frame.rows; ++y) {
        for (int x = 0; x < frame.cols; ++x) {
            const std::uint8_t* const over = laid(y, x).val;
            std::uint8_t* const under = frame(y, x).val;
            // The sheet's colour already carries its alpha, so only the table is scaled: under a
            // shadow of alpha 130, a table value of 200 becomes 200 * 125 / 255 = 98.
            for (int i = 0; i < 3; ++i) under[i] = over[i] + under[i] * (255 - over[3]) / 255;
        }
    }
}

}  // namespace

void WriteFilm(const std::filesystem::path& file, const FilmPlan& plan, const cv::Mat& qrCode) {
    const cv::Mat table = DrawTable();
    // Keys are the values that Shot::page can take, -1 for the back and 0 up to plan.pages - 1, so
    // the lookup with at() below finds every shot that At returns.
    std::map<int, cv::Mat4b> sheets = {{Shot::kBack, WithShadow(DrawBack(qrCode))}};
    for (int page = 0; page < plan.pages; ++page) sheets[page] = WithShadow(DrawPage(page));

    WriteVideo(file, kFilmSize, plan.Seconds(), [&](double time) {
        cv::Mat3b frame = table.clone();
        if (const auto shot = plan.At(time)) LaySheet(frame, sheets.at(shot->page), shot->corners);
        return frame;
    });
}

}  // namespace tools::sample
