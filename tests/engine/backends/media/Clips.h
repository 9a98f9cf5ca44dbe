#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/testing/Process.h"

// Small clips for the tests of the camera and the player, made by the ffmpeg program.
namespace engine::testkit {

// An input of one second whose 25 pictures each tell their number by their grey.
inline const std::string kNumberedPictures =
    "-f lavfi -i color=size=64x48:rate=25:duration=1,geq=lum=16+8*N:cb=128:cr=128 ";
inline constexpr int kPicturesPerSecond = 25;

inline int NumberOf(const Texture& picture) {
    return int(std::lround(picture.Pixels().at(1) * 219.0 / 255 / 8));
}

// Runs ffmpeg with these arguments, split at spaces, and gives `path` back.
inline std::string MakeClip(const std::string& arguments, const std::string& path) {
    std::vector<std::string> command{"ffmpeg", "-v", "error", "-y"};
    std::istringstream words(arguments);
    for (std::string word; words >> word;) command.push_back(word);
    command.push_back(path);
    RunProgram(command);
    return path;
}

// The strong channels of one pixel: "r" for red, "rgb" for white, "" for black.
inline std::string ColourAt(const Texture& picture, int x, int y) {
    std::string colour;
    for (int channel = 0; channel < 3; ++channel)
        if (picture.Pixels().at(std::size_t(y * picture.Width() + x) * 4 + channel) > 128)
            colour += "rgb"[channel];
    return colour;
}

}  // namespace engine::testkit
