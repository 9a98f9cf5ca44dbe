/*
 * Renders one looping clip: Play mixes the whole soundtrack first by having Pluck add fading notes
 * into a single buffer, then WriteVideo calls frameAt for a picture at each moment. Both wrap at
 * the same length, the picture by dividing time by `seconds` and the sound by indexing modulo the
 * buffer.
 */
#include "tools/sample/Clip.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/sample/Pages.h"
#include "tools/sample/VideoFile.h"

namespace tools::sample {

namespace {

// In semitones above middle C, and all pentatonic, so that no two notes clash
// while they ring together.
using Tune = std::array<int, 8>;
constexpr std::array<Tune, kStoryPages> kTunes = {{
    {12, 16, 19, 16, 21, 19, 16, 14},
    {9, 12, 16, 12, 14, 12, 9, 7},
    {19, 19, 21, 19, 16, 14, 16, 12},
    {7, 12, 14, 16, 19, 16, 14, 12},
    {21, 19, 16, 19, 24, 21, 19, 16},
    {12, 14, 16, 19, 21, 24, 19, 16},
}};
constexpr double kMiddleC = 261.63;
constexpr double kRingSeconds = 2;

// What still rings at the end of `sound` is heard at its start.
void Pluck(std::vector<float>& sound, std::size_t start, int note, double volume) {
    const double radiansPerSecond = 2 * std::numbers::pi * kMiddleC * std::exp2(note / 12.0);
    for (int i = 0; i < kRingSeconds * kSampleRate; ++i) {
        const double time = double(i) / kSampleRate, angle = radiansPerSecond * time;
        // The overtone, two octaves up, fades far faster than the note itself, so each note starts
        // bright and turns mellow.
        const double tone = std::sin(angle) + 0.3 * std::sin(4 * angle) * std::exp(-9 * time);
        // The 5 ms rise avoids a click at the start. After 2 s the level is down to exp(-6), about
        // 0.0025, so the ring can be cut off there unheard.
        const double envelope = std::min(time / 0.005, 1.0) * std::exp(-3 * time);
        // In a 4 s clip the last note starts at 3.5 s, so 1.5 s of it lands on the clip's
        // beginning. The modulo needs a buffer that isn't empty, hence `seconds` above zero.
        sound[(start + i) % sound.size()] += float(volume * envelope * tone);
    }
}

std::vector<float> Play(const Tune& tune, double seconds) {
    std::vector<float> sound(std::size_t(std::ceil(seconds * kSampleRate)));
    for (std::size_t beat = 0; beat < tune.size(); ++beat) {
        const std::size_t start = sound.size() * beat / tune.size();
        Pluck(sound, start, tune[beat], 0.16);
        if (beat % 4 == 0) Pluck(sound, start, tune[beat] - 12, 0.12);
    }
    return sound;
}

}  // namespace

void WriteClip(const std::filesystem::path& file, int index, cv::Size size, double seconds) {
    // The last of 120 frames in a 4 s clip has phase 119/120; phase 1 would show the first frame
    // twice.
    const auto frameAt = [=](double time) {
        return DrawLivePage(index, size, float(time / seconds));
    };
    WriteVideo(file, size, seconds, frameAt, Play(kTunes[index % kStoryPages], seconds));
}

}  // namespace tools::sample
