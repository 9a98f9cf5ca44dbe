/*
 * Encodes and decodes pictures with stb, which works in RGB, so both directions swap channels to
 * or from BGR. A JPEG is built up in memory and then goes to disk in a single WriteFile call.
 */
#include "tools/sample/PictureFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <memory>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <string>

#include "tools/sample/WriteFile.h"

// Through stb: OpenCV's own codecs would load a hundred libraries into every
// program that makes a book.
namespace tools::sample {

namespace {

constexpr int kJpegQuality = 90;

// stb calls this repeatedly with the next piece of the file; `bytes` is the string passed along as
// its context.
void Append(void* bytes, void* data, int size) {
    static_cast<std::string*>(bytes)->append(static_cast<const char*>(data), size);
}

}  // namespace

void WriteJpeg(const std::filesystem::path& file, const cv::Mat& picture) {
    cv::Mat rgb;
    cv::cvtColor(picture, rgb, cv::COLOR_BGR2RGB);
    std::string bytes;
    // stb takes no row stride here, so rows must be packed tightly. The freshly allocated `rgb`
    // is, even when `picture` is a cut-out of a larger one.
    stbi_write_jpg_to_func(Append, &bytes, rgb.cols, rgb.rows, 3, rgb.data, kJpegQuality);
    WriteFile(file, bytes);
}

cv::Mat ReadPicture(const std::filesystem::path& file) {
    int width = 0, height = 0;
    // Asking for 3 channels turns grey or transparent pictures into RGB as well.
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> rgb(
        stbi_load(file.c_str(), &width, &height, nullptr, 3), stbi_image_free);
    if (!rgb) throw std::runtime_error("'" + file.string() + "' could not be read as a picture");
    cv::Mat picture;
    // The inner Mat only borrows stb's buffer; the conversion copies the pixels before that is
    // freed.
    cv::cvtColor(cv::Mat(height, width, CV_8UC3, rgb.get()), picture, cv::COLOR_RGB2BGR);
    return picture;
}

}  // namespace tools::sample
