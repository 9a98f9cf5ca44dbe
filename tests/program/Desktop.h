#pragma once

#include <csignal>
#include <opencv2/imgcodecs.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/Process.h"
#include "engine/testing/RunUntil.h"

// An X display of its own, and a user at it who works the window "pagina".
class Desktop {
public:
    Desktop() {
        if (!engine::testkit::Eventually([&] { return server_.Output().ends_with('\n'); }))
            throw std::runtime_error("Xvfb did not start: " + server_.Errors());
        display_ = ":" + FirstLine(server_.Output());
    }
    ~Desktop() {
        server_.Signal(SIGTERM);  // so that it takes its socket with it
        server_.Wait();
    }

    // For the programs that are to show on it.
    std::string Variable() const { return "DISPLAY=" + display_; }

    // Waits for the window and gives it the focus, as a window manager would.
    void FindWindow() {
        window_ = FirstLine(Do({"search", "--sync", "--onlyvisible", "--name", "^pagina$"}));
        Focus();
    }
    void Focus() { Do({"windowfocus", "--sync", window_}); }
    void FocusElsewhere() {
        Do({"windowfocus", FirstLine(Do({"search", "--maxdepth", "0", "--name", ""}))});
    }
    void Press(const std::string& key) { Do({"key", key}); }
    void Click(cv::Point at) {
        Do({"mousemove", "--window", window_, std::to_string(at.x), std::to_string(at.y), "click",
            "1"});
    }
    void Resize(cv::Size size) {
        Do({"windowmove", window_, "0", "0", "windowsize", "--sync", window_,
            std::to_string(size.width), std::to_string(size.height)});
    }

    cv::Mat Screenshot() {
        std::string file = engine::testkit::RunProgram(
            {"ffmpeg",      "-v",  "error",      "-f",         "x11grab",
             "-draw_mouse", "0",   "-window_id", window_,      "-probesize",
             "32",          "-i",  display_,     "-frames:v",  "1",
             "-c:v",        "bmp", "-f",         "image2pipe", "-"});
        return cv::imdecode(cv::Mat(1, int(file.size()), CV_8U, file.data()), cv::IMREAD_COLOR);
    }

private:
    static std::string FirstLine(const std::string& text) {
        return text.substr(0, text.find('\n'));
    }

    std::string Do(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"timeout", "60", "xdotool"});
        return engine::testkit::RunProgram(arguments, {Variable()});
    }

    engine::testkit::Process server_{{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp", "-noreset"}};
    std::string display_, window_;
};
