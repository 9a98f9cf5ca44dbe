// Twenty rounds of scan, enter, a page played and reset, in the whole app
// (offscreen) on the sample book. Prints what the process holds after each, and
// the last round's figures as a ratio to those of the third, when all is warm.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app/App.h"
#include "bench/ServerProcess.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempFiles.h"

namespace {

constexpr int kRounds = 20, kWarmRound = 3;

struct Held {
    double megabytes, threads, files;
};

Held HeldNow() {
    const auto entries = [](const char* folder) {
        // Listing /proc/self/fd opens a descriptor that is listed too, so that count is one high
        // in each reading alike.
        return double(std::distance(std::filesystem::directory_iterator(folder), {}));
    };
    double size = 0, resident = 0;
    // The second number is the resident size in pages: 25,600 pages of 4,096 bytes are 100 MB.
    std::ifstream("/proc/self/statm") >> size >> resident;
    return {resident * double(sysconf(_SC_PAGESIZE)) / (1 << 20), entries("/proc/self/task"),
            entries("/proc/self/fd")};
}

void AwaitLine(app::App& app, const std::string& start) {
    // A new capture for each call, so a line from an earlier round does not end this wait.
    const engine::testkit::LogCapture log;
    const double end = engine::Time::Now() + 60;
    const auto came = [&] { return log.CountStartingWith(start) > 0; };
    app.RunUntil([&] { return came() || engine::Time::Now() > end; });
    if (!came()) throw std::runtime_error("the log line '" + start + "' did not come");
}

// Keeps the app's frames running meanwhile, which a plain sleep would not.
void Linger(app::App& app, double seconds) {
    const double end = engine::Time::Now() + seconds;
    app.RunUntil([end] { return engine::Time::Now() > end; });
}

}  // namespace

int main() try {
    // Set before the App exists, since SDL reads them when it starts its video and audio.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::testkit::TempFiles temp;
    const std::string folder = temp.DataFolder();
    const ServerProcess server(folder);
    // Runs after the server has started, because it is given the server's address.
    engine::testkit::RunProgram(
        {PROGRAM_FOLDER "/pagina-sample", folder, "--server=" + server.Base()});

    engine::Log::Written().Add([](const engine::LogLine&) {});  // keeps the table clear
    app::Config config;
    config.firstServer = server.Base();
    config.dataFolder = folder + "/data";
    config.camera = folder + "/film.mp4";
    app::App app(config);

    Held warm{}, held{};
    for (int round = 1; round <= kRounds; ++round) {
        AwaitLine(app, "Carico Copertina: ");
        Linger(app, 1);
        // Read before this round's page is played, so round 20 shows what 19 plays and resets have
        // left behind.
        held = HeldNow();
        if (round == kWarmRound) warm = held;
        std::printf("round %2d: %6.1f MB, %2.0f threads, %2.0f open files\n", round, held.megabytes,
                    held.threads, held.files);
        app.GetWindow().Press(engine::ui::Key::Enter);
        AwaitLine(app, "Started: ");
        Linger(app, 0.5);
        app.GetWindow().Press(engine::ui::Key::Backspace);
    }
    // `held` is still the last round's here; 165 MB against 150 MB in round 3 would give 1.10.
    std::printf("memory_ratio: %.2f\nthreads_ratio: %.2f\nfiles_ratio: %.2f\n",
                held.megabytes / warm.megabytes, held.threads / warm.threads,
                held.files / warm.files);
} catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return EXIT_FAILURE;
}
