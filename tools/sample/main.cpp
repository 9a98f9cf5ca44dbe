// Makes the sample book, its QR code and the film that stands in for a camera.

#include <CLI/CLI.hpp>
#include <iostream>

#include "tools/sample/Sample.h"

int main(int argc, char** argv) {
    std::string folder, base;
    tools::sample::FilmPlan plan;
    CLI::App options("Writes a picture book for pagina-server to serve, with qr.png and film.mp4.");
    options.option_defaults()->always_capture_default();
    options.add_option("folder", folder, "Where to write; made when missing")->required();
    options.add_option("--server", base, "Base address of the server that the QR code leads to")
        ->required();
    options.add_option("--pages", plan.pages, "Pages in the book")->check(CLI::Range(1, 200));
    options
        .add_option("--seconds-per-page", plan.secondsPerPage, "How long the film holds each page")
        ->check(CLI::Range(0.1, 600.0));
    CLI11_PARSE(options, argc, argv);

    try {
        tools::sample::WriteSample(folder, base, plan);
    } catch (const std::exception& failure) {
        std::cerr << "pagina-sample: " << failure.what() << '\n';
        return 1;
    }
}
