#pragma once

#include <filesystem>
#include <string>

#include "tools/sample/Pages.h"

namespace tools::sample {

// The content code in the sample's QR code.
inline constexpr const char* kSampleCode = "fallenstar";

struct BookOptions {
    int pages = kStoryPages;
    cv::Size pageSize = kPageSize;
    cv::Size clipSize{500, 700};
    double clipSeconds = 4;
};

// The names of page `index`'s files: "page-1.jpg" and "page-1.mp4" for index 0.
std::string TargetName(int index);
std::string ClipName(int index);

// Writes the cover, the pages and their clips into `folder`, for a SampleServer
// to serve under kSampleCode and under the app's built-in code. Throws when it can't.
void WriteBook(const std::filesystem::path& folder, const BookOptions& options = {});

}  // namespace tools::sample
