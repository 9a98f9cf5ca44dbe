// The guided tour of the app.

#include <CLI/CLI.hpp>
#include <cstdlib>

#include "app/TerminalLog.h"
#include "tools/tour/Tour.h"

// Splits the command line between the tour and the app, then runs the tour; an exception that gets
// this far is logged and becomes a failing exit code.
int main(int argc, char** argv) try {
    std::string pictureFolder;
    CLI::App options("Takes pagina along the whole road of a book. Other options are pagina's.");
    options.add_option("--pictures", pictureFolder,
                       "Run offscreen and write a PNG of each stage here");
    options.allow_extras();
    CLI11_PARSE(options, argc, argv);

    if (!pictureFolder.empty()) {
        // Set before Tour builds the app, since SDL reads its drivers from the environment when it
        // starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    const auto rest = options.remaining();
    // These pointers borrow from argv and rest, so both must outlive LoadConfig.
    std::vector<const char*> arguments{argv[0]};
    for (const auto& argument : rest) arguments.push_back(argument.c_str());

    app::LogToTerminal();
    if (auto config = app::LoadConfig(int(arguments.size()), arguments.data()))
        tools::Tour(*config, pictureFolder).Run();
    return EXIT_SUCCESS;
} catch (const std::exception& e) {
    app::WriteToTerminal(std::string("pagina-tour: ") + e.what());
    return EXIT_FAILURE;
}
