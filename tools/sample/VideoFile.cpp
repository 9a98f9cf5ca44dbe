/*
 * Builds an ffmpeg command and streams raw frames into its standard input one by one, so only the
 * current frame is held here. The sound goes through a temporary file, as the pipe is taken by the
 * picture. The order of the words matters, because ffmpeg applies options to the input or output
 * named after them.
 */
#include "tools/sample/VideoFile.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/testing/Process.h"
#include "engine/testing/TempFiles.h"
#include "tools/sample/WriteFile.h"

namespace tools::sample {

void WriteVideo(const std::filesystem::path& file, cv::Size size, double seconds,
                const std::function<cv::Mat(double)>& frameAt, const std::vector<float>& sound) {
    using std::to_string;
    std::vector<std::string> command = {"ffmpeg", "-v", "error", "-y"};
    const auto add = [&](std::initializer_list<std::string> words) {
        command.insert(command.end(), words);
    };
    // Raw frames carry no header, so pixel format, rate and size must be told before "-i".
    add({"-f", "rawvideo", "-pixel_format", "bgr24", "-framerate", to_string(kFrameRate)});
    add({"-video_size", to_string(size.width) + "x" + to_string(size.height), "-i", "pipe:0"});
    // Declared before the process, so that it is destroyed after it.
    engine::testkit::TempFiles temp;
    if (!sound.empty()) {
        const std::string samples = temp.DataFolder() + "/sound";
        WriteFile(samples,
                  {reinterpret_cast<const char*>(sound.data()), sound.size() * sizeof(float)});
        add({"-f", "f32le", "-ar", to_string(kSampleRate), "-i", samples, "-c:a", "aac"});
    }
    // yuv420p halves the colour planes in both directions, hence the even width and height.
    add({"-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p"});
    // The index goes first, so that a player can start before it has the whole file.
    // "file:" keeps any name from being read as an option or a protocol.
    add({"-movflags", "+faststart", "-f", "mp4", "file:" + file.string()});

    engine::testkit::Process ffmpeg(command, {}, engine::testkit::Process::Input::Fed);
    // Rounding keeps a product just below a whole number from losing a frame: 50.3 s must give
    // 1509.
    for (int index = 0; index < std::lround(seconds * kFrameRate); ++index) {
        const cv::Mat frame = frameAt(double(index) / kFrameRate);
        // The bytes are sent as one block, so a frame must be continuous and exactly `size`, or
        // all later frames would shift. When feeding fails, the loop just ends, and the exit code
        // and error text below tell why.
        if (!ffmpeg.Feed({frame.ptr<char>(), frame.total() * frame.elemSize()})) break;
    }
    if (const int code = ffmpeg.Wait(); code != 0)
        throw std::runtime_error("ffmpeg ended with code " + to_string(code) + " while writing '" +
                                 file.string() + "': " + ffmpeg.Errors());
}

}  // namespace tools::sample
