#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/App.h"
#include "engine/testing/LogCapture.h"

namespace tools {

// Takes the real app along the whole road of a book, as a reader would: it
// waits for the QR code to be scanned, presses Enter on the cover and watches
// every page play. The camera must show all of that.
class Tour {
public:
    // With a folder, it writes a picture of each stage there and gives up on a
    // stage that does not come. Without, it waits as long as its viewer does.
    Tour(const app::Config& config, std::filesystem::path pictureFolder);

    // Until the last page has left, or the viewer ends the app.
    void Run();

private:
    struct EndedByViewer {};

    void FollowTheRoad();
    // Until `count` log lines have begun with that text.
    void AwaitLines(std::string_view start, std::size_t count = 1);
    void Linger(double seconds);
    void RunUntil(const std::function<bool()>& done);
    void TakePicture(const std::string& stage);

    const std::filesystem::path pictureFolder_;
    int picturesTaken_ = 0;
    engine::testkit::LogCapture log_;
    app::App app_;
};

}  // namespace tools
