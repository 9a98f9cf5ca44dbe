/*
 * Steers the app by its own log: it keeps the app running until enough lines with a given start
 * have come, pauses, then takes a picture or presses a key. The waits all go through RunUntil,
 * which turns the viewer's exit into an exception that Run swallows. Line counts run over the
 * whole tour, so page 3 waits for the third "Started: ".
 */
#include "tools/tour/Tour.h"

#include <stb_image_write.h>

#include <iostream>
#include <stdexcept>

namespace tools {

using engine::Time;

namespace {
constexpr double kPatience = 60;      // seconds
constexpr double kFadeSeconds = 4.5;  // a page's clip has all but faded in
}  // namespace

// Members are built in header order, so log_ exists before app_ and outlives it.
Tour::Tour(const app::Config& config, std::filesystem::path pictureFolder)
    : pictureFolder_(std::move(pictureFolder)), app_(config) {}

void Tour::Run() try { FollowTheRoad(); } catch (const EndedByViewer&) {
}

void Tour::FollowTheRoad() {
    AwaitLines("Camera initialized successfully.");
    Linger(0.5);
    TakePicture("scan");

    AwaitLines("Carico Copertina: ");
    Linger(2.5);
    TakePicture("cover");
    app_.GetWindow().Press(engine::ui::Key::Enter);

    AwaitLines("Carico immagine ");
    // Fixes how many pages the loop below waits for; lines logged later do not extend it.
    const std::size_t pages = log_.CountStartingWith("Carico immagine ");
    Linger(1);
    TakePicture("book");

    for (std::size_t page = 1; page <= pages; ++page) {
        AwaitLines("Started: ", page);
        Linger(kFadeSeconds);
        TakePicture("page-" + std::to_string(page));
    }
    // The count is read before the wait starts: with 3 such lines so far, it waits for a fourth.
    AwaitLines("Target status: ",
               log_.CountStartingWith("Target status: ") + 1);  // the last page leaves
}

void Tour::AwaitLines(std::string_view start, std::size_t count) {
    const double end = Time::Now() + kPatience;
    RunUntil([&] {
        if (!pictureFolder_.empty() && Time::Now() > end)
            throw std::runtime_error("the log line '" + std::string(start) + "' did not come");
        return log_.CountStartingWith(start) >= count;
    });
}

void Tour::Linger(double seconds) {
    const double end = Time::Now() + seconds;
    RunUntil([end] { return Time::Now() >= end; });
}

void Tour::RunUntil(const std::function<bool()>& done) {
    if (!app_.RunUntil(done)) throw EndedByViewer{};
}

void Tour::TakePicture(const std::string& stage) {
    if (pictureFolder_.empty()) return;
    std::filesystem::create_directories(pictureFolder_);
    // The number rises even between stages, so files sort by time: 1-scan.png, 2-cover.png,
    // 3-book.png, 4-page-1.png.
    const std::string file =
        pictureFolder_ / (std::to_string(++picturesTaken_) + "-" + stage + ".png");
    const engine::Texture picture = app_.GetWindow().Snapshot();
    if (!stbi_write_png(file.c_str(), picture.Width(), picture.Height(), 4, picture.Pixels().data(),
                        0))
        throw std::runtime_error("the picture " + file + " cannot be written");
    std::cout << "Picture: " << file << std::endl;
}

}  // namespace tools
