// The scanner's decoding step (copy the camera's picture, search it) against a
// bare ReadBarcode on the same frames. The last line is the worse ratio of the
// two kinds of frame, with and without a code; the goal is at most 1.1.

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/backends/qr/ZxingQrCodes.h"
#include "engine/services/Engine.h"
#include "engine/testing/QrPictures.h"
#include "engine/testing/ScriptedCamera.h"

using namespace engine;

namespace {

constexpr int kRounds = 500;

template <class Decode>
double Milliseconds(Decode decode, const std::string& expected) {
    const auto start = std::chrono::steady_clock::now();
    const std::string text = decode();
    const auto end = std::chrono::steady_clock::now();
    if (text != expected) throw std::runtime_error("read '" + text + "', not '" + expected + "'");
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

double Ratio(const char* what, std::shared_ptr<const Texture> frame, const std::string& expected) {
    auto camera = std::make_shared<testkit::ScriptedCamera>();
    Engine engine{Services{.camera = camera}};
    camera->picture = frame;
    const auto stream = camera->Open("back", std::nullopt);
    stream->Play();
    engine.RunFrame(0);

    const auto reader = ZxingQrCodes().MakeReader();
    std::vector<std::uint8_t> pixels;
    const auto step = [&] {
        stream->CopyPixels(pixels);
        return reader->Decode(pixels, stream->Width(), stream->Height());
    };
    const ZXing::ImageView view(frame->Pixels().data(), frame->Width(), frame->Height(),
                                ZXing::ImageFormat::RGBX);
    const auto bare = [&] { return ZXing::ReadBarcode(view).text(); };

    // In turns, so that whatever else the machine does falls on both alike.
    std::vector<double> stepTimes, bareTimes;
    for (int round = 0; round < kRounds; ++round) {
        stepTimes.push_back(Milliseconds(step, expected));
        bareTimes.push_back(Milliseconds(bare, expected));
    }
    const double ours = Median(stepTimes), reference = Median(bareTimes);
    std::printf("%s: decoding step %.3f ms, ReadBarcode %.3f ms (%.2f times)\n", what, ours,
                reference, ours / reference);
    return ours / reference;
}

}  // namespace

int main() {
    const std::string link = "https://books.test/app.php?cod=3f8a1c0e9b7d4a2f6e5c1b0a9d8e7f6a";
    const double withCode = Ratio("with a code", testkit::PhotoOfQrCode(link, 25), link);
    const double without = Ratio("without a code", testkit::PhotoOfBlankPage(), "");
    std::printf("ratio: %.2f\n", std::max(withCode, without));
}
