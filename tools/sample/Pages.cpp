/*
 * Composes the book's pictures in sheet units, so that the asked size changes the resolution and
 * not the layout. A story page runs its scene painter, then DrawCaption over the foot of the
 * scene, and then takes the picture from the shared Stage. The printed form has no phase and gets
 * paper grain, while the live form has a phase and no grain. Cover and back are built directly,
 * with a fixed seed and phase zero.
 */
#include "tools/sample/Pages.h"

#include <algorithm>
#include <array>
#include <opencv2/imgproc.hpp>
#include <string>

#include "tools/sample/art/Characters.h"
#include "tools/sample/art/Nature.h"
#include "tools/sample/art/Scenes.h"
#include "tools/sample/art/Sky.h"
#include "tools/sample/draw/Font.h"

namespace tools::sample {

namespace {

struct StoryPage {
    void (*draw)(Stage&);
    const char32_t* text;
};

// Scenes and captions go in story order, and the line breaks are set by hand. A missing entry
// would still compile but leave a null painter, so the list must grow along with kStoryPages.
constexpr std::array<StoryPage, kStoryPages> kStory = {{
    {DrawMeadow, U"One morning Pip the fox found\na little star, fast asleep\namong the flowers."},
    {DrawForest,
     U"“Which way is the sky?” he asked.\n“Up,” yawned the owl,\n“and a long way round.”"},
    {DrawTown, U"So off they went, through a town\nwhere every window\nwished them luck,"},
    {DrawSea, U"over the wide and wobbly sea,\nwith seven curious fish\nto show the way,"},
    {DrawMountains,
     U"and up the tallest mountain.\nBut even on tiptoe, Pip\ncould not quite reach."},
    {DrawFlight,
     U"Then came a balloon! Now, each\nnight, one star shines brightest.\nGood night, Pip."},
}};

constexpr Color kMidnight = 0x1c1a4a;
constexpr SkyColors kCoverSky = {0x151a52, 0x3f8fae};

// No phase means a printed page; a phase, even 0, means a live one.
Stage NewSheet(cv::Size size, int seed, std::optional<float> phase) {
    return Stage(Canvas(size, {kSheetWidth, kSheetHeight}), seed, phase);
}

// The tooth of the paper: a faint mottling that takes the flatness off the paint.
cv::Mat OnPaper(const cv::Mat& picture) {
    // At half size, each grain value spreads over about two pixels when enlarged. The extra row
    // and column keep the grain from being empty for a picture one pixel wide or high.
    cv::Mat grain(picture.size() / 2 + cv::Size(1, 1), CV_8U);
    // A new generator starts from the same state each time, so equal sizes get equal grain. The
    // upper bound is left out: values run from 242 to 255.
    cv::RNG().fill(grain, cv::RNG::UNIFORM, 242, 256);
    cv::resize(grain, grain, picture.size());
    cv::cvtColor(grain, grain, cv::COLOR_GRAY2BGR);
    // Multiplying can only darken, by 5% at most: 200 under a grain of 242 becomes 190.
    return picture.mul(grain, 1.0 / 255);
}

// Words for a page past the story's end: two pages with the same lines of text
// would look alike to a tracker.
std::u32string Jumble(Stage& stage) {
    constexpr std::array kWords = {U"fox",   U"star",  U"moon",   U"owl",    U"hush",  U"boat",
                                   U"snow",  U"wish",  U"apple",  U"tiptoe", U"dream", U"wave",
                                   U"night", U"fern",  U"yawn",   U"little", U"sky",   U"glow",
                                   U"Pip",   U"windy", U"garden", U"quick",  U"jump",  U"cloud"};
    std::u32string text;
    // Counting from 1 puts the line break after words 5, 10 and 15, which gives three lines of
    // five words.
    for (int word = 1; word <= 15; ++word) {
        text += kWords[stage.Count(0, kWords.size() - 1)];
        text += word % 5 ? U' ' : U'\n';
    }
    return text;
}

void DrawCaption(Stage& stage, int index) {
    stage.canvas = stage.canvas.Shining();
    const Canvas& canvas = stage.canvas;
    const Color ink = stage.Alive() ? 0xffe9a8 : kInk;
    canvas.Fill(Hill(stage, kCaptionTop, 14), stage.Alive() ? kMidnight : kCream);
    // Jumble runs only past the story's end, so story pages take no random words from the stage.
    Font::Regular().Write(canvas, index < kStoryPages ? kStory[index].text : Jumble(stage),
                          {kSheetWidth / 2, 1226}, 43, ink);
    // Digits are plain ASCII, so each char can be widened to char32_t as it is.
    const std::string number = std::to_string(index + 1);
    Font::Bold().Write(canvas, std::u32string(number.begin(), number.end()),
                       {kSheetWidth / 2, 1384}, 22, 0xd9692b);
    for (const float x : {62.f, kSheetWidth - 62})
        DrawFern(stage, canvas.At({x, 1382}, stage.Roll(0.7f, 0.9f)),
                 stage.Pick({0x3f9a72, 0xd9692b, 0x7d68c9}));
}

cv::Mat DrawStoryPage(int index, cv::Size size, std::optional<float> phase) {
    Stage stage = NewSheet(size, index, phase);
    // Only the scene wraps round; seed and caption keep the full index. Index 7 draws the forest
    // of index 1 again, but from seed 7, with jumbled words and the number 8.
    kStory.at(index % kStoryPages).draw(stage);
    DrawCaption(stage, index);
    return stage.canvas.Picture();
}

}  // namespace

cv::Mat DrawPage(int index, cv::Size size) {
    return OnPaper(DrawStoryPage(index, size, std::nullopt));
}

cv::Mat DrawLivePage(int index, cv::Size size, float phase) {
    return DrawStoryPage(index, size, phase);
}

cv::Mat DrawCover(cv::Size size) {
    Stage stage = NewSheet(size, 0, 0.f);
    // A reference, so it follows when stage.canvas is replaced below.
    const Canvas& canvas = stage.canvas;
    // Painted from back to front: each hill covers the foot of what stands behind it, and the
    // flowers come after the fox.
    DrawSky(stage, 1050, kCoverSky, kCoverSky);
    canvas.Fill(Hill(stage, 1010, 40), 0x5fae9a, 0x2f7570);
    for (const Point foot : Scatter(stage, {-20, 1060, 1040, 50}, 10))
        DrawPine(stage, canvas.At(foot, stage.Roll(0.8f, 1.4f)), 0x2f8478, 0xb9f0e0);
    canvas.Fill(Hill(stage, 1140, 25), 0x86d47a, 0x2f8450);
    DrawGrass(stage, {0, 1190, 1000, 210}, 70, 0x1f5f48);
    DrawFireflies(stage, {0, 900, 1000, 450});
    DrawLittleStar(stage, canvas.At({740, 660}, 1.6f));
    DrawFox(stage, canvas.At({430, 1240}, 1.7f));
    stage.canvas = canvas.Under(0xd0d0f0);
    DrawFlowers(stage, {0, 1330, 1000, 80}, 22);

    const Canvas title = canvas.Shining();
    Font::Bold().Write(title, U"Pip", {500, 260}, 220, kGold);
    Font::Bold().Write(title, U"and the Fallen Star", {500, 410}, 78, kCream);
    return OnPaper(canvas.Picture());
}

cv::Mat DrawBack(const cv::Mat& qrCode, cv::Size size) {
    Stage stage = NewSheet(size, 1, 0.f);
    DrawSky(stage, 1300, kCoverSky, kCoverSky);
    const Canvas canvas = stage.canvas.Shining();
    Font::Bold().Write(canvas, U"Pip and the Fallen Star", {500, 190}, 66, kGold);
    Font::Regular().Write(canvas, U"Scan the code, and\nthe pages come alive.", {500, 1200}, 58,
                          kCream);

    // The grain goes on before the code is pasted in, so it can't mottle the code's black and
    // white.
    cv::Mat back = OnPaper(canvas.Picture());
    // Four fifths of the shorter side, centred: on 1000 by 1400 that is a square of 800 at (100,
    // 300).
    const int side = std::min(size.width, size.height) * 4 / 5;
    const cv::Rect place((size.width - side) / 2, (size.height - side) / 2, side, side);
    // This writes into the rectangle inside `back`, so `qrCode` must be 8-bit with three channels
    // too.
    cv::resize(qrCode, back(place), place.size(), 0, 0, cv::INTER_AREA);
    return back;
}

}  // namespace tools::sample
