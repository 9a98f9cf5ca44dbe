/*
 * Paints synthetic camera photos pixel by pixel and has outside programs make and read the QR
 * codes. Photo adds light and grain to whatever shape its callback describes; the callback for a
 * code turns each pixel back into the code's grid. RunProgram throws when a tool fails, so a
 * missing tool or an unreadable code surfaces as an exception.
 */
#include "engine/testing/QrPictures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <vector>

#include "engine/runtime/Text.h"
#include "engine/testing/Process.h"
#include "engine/testing/TempFiles.h"

namespace engine::testkit {

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr double kCodeSide = 260;  // pixels
constexpr int kInk = 40, kPaper = 190, kGrain = 12;

// `isInk` is asked for each pixel, measured from the picture's middle.
template <class IsInk>
std::shared_ptr<Texture> Photo(IsInk isInk) {
    auto photo = std::make_shared<Texture>(kWidth, kHeight);
    // Default-seeded, so every photo has the same grain and tests repeat exactly.
    std::minstd_rand grain;
    auto out = photo->Pixels().begin();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int shade = isInk(x - kWidth / 2, y - kHeight / 2) ? kInk : kPaper;
            // Runs from 0 at the left to 639 / 16 = 39 at the right. The brightest pixel is 190 +
            // 39 + 11 = 240, which still fits a byte.
            const int light = x / 16;
            out = std::fill_n(out, 3, shade + light + grain() % kGrain);
            *out++ = 255;
        }
    }
    return photo;
}

}  // namespace

std::shared_ptr<Texture> PhotoOfBlankPage() {
    return Photo([](int, int) { return false; });
}

std::shared_ptr<Texture> PhotoOfQrCode(const std::string& text, double degrees) {
    // A line for each row, two characters for each module, "##" for a dark one.
    const auto rows = Split(RunProgram({"qrencode", "-t", "ASCII", "-m", "0", "--", text}), '\n');
    // Modules per pixel: a code of 21 modules gives 21 / 260, so each module is about 12 pixels
    // wide.
    const double modules = double(rows.front().size() / 2), scale = modules / kCodeSide;
    const double angle = degrees * std::numbers::pi / 180;
    const double cos = std::cos(angle) * scale, sin = std::sin(angle) * scale;
    return Photo([&](int x, int y) {
        // The inverse rotation, from picture to code, finds a module for every pixel and leaves no
        // gaps. The middle pixel (0, 0) lands on modules / 2 both ways.
        const double u = x * cos + y * sin + modules / 2, v = y * cos - x * sin + modules / 2;
        return u >= 0 && u < modules && v >= 0 && v < modules &&
               rows[std::size_t(v)][2 * std::size_t(u)] == '#';
    });
}

std::string ReadWithZbar(const Texture& picture) {
    TempFiles folder;
    const std::string path = folder.DataFolder() + "/code.pam";
    std::ofstream file(path, std::ios::binary);
    file << "P7\nWIDTH " << picture.Width() << "\nHEIGHT " << picture.Height()
         << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::ranges::copy(picture.Pixels(), std::ostreambuf_iterator<char>(file));
    // Flushes the picture to disk before the other program opens it.
    file.close();
    return RunProgram({"zbarimg", "--quiet", "--nodbus", "--raw", "--oneshot", path});
}

}  // namespace engine::testkit
