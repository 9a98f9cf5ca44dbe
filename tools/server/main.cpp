// Serves a folder of books on 127.0.0.1 until it is interrupted.

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>

#include "tools/server/SampleServer.h"

int main(int argc, char** argv) {
    std::string folder;
    int port = 0;
    CLI::App options("Serves a folder of books on 127.0.0.1 and prints its base address.");
    options.add_option("folder", folder, "Holds books/, cover/, thumbnailer/targets/ and clip/")
        ->required();
    options.add_option("--port", port, "Port to listen on (default: a free one)")
        ->check(CLI::Range(0, 65535));
    CLI11_PARSE(options, argc, argv);

    // Blocked before the server's threads exist, so that only sigwait gets them.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    try {
        const tools::SampleServer server(folder, port);
        std::cout << server.Base() << std::endl;
        int received = 0;
        sigwait(&endSignals, &received);
    } catch (const std::exception& failure) {
        std::cerr << "pagina-server: " << failure.what() << '\n';
        return 1;
    }
}
