/*
 * Starts the log, loads the configuration and runs the app, turning an exception into a line on
 * stderr and a failure code.
 */
#include <cstdlib>
#include <exception>
#include <string>

#include "app/App.h"
#include "app/Config.h"
#include "app/TerminalLog.h"

int main(int argc, char** argv) try {
    // Comes first, so that LoadConfig's complaints about the config file reach the terminal.
    app::LogToTerminal();
    // No configuration means that the help was printed, which still counts as success.
    if (auto config = app::LoadConfig(argc, argv)) app::App(*config).Run();
    return EXIT_SUCCESS;
} catch (const std::exception& e) {
    app::WriteToTerminal(std::string("pagina: ") + e.what());
    return EXIT_FAILURE;
}
