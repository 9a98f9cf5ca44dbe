/*
 * Writes a book as the files a server hands out: a target picture and a live clip for each page, a
 * cover, and an answer that ties them together. Pictures and clips are made side by side, and the
 * answers follow once all of that has succeeded.
 */
#include "tools/sample/Book.h"

#include "content/Intro.h"
#include "tools/sample/Clip.h"
#include "tools/sample/PictureFile.h"
#include "tools/sample/SideBySide.h"
#include "tools/sample/WriteFile.h"
#include "tools/server/FolderLayout.h"

namespace tools::sample {

namespace {

constexpr const char* kCoverName = "cover.jpg";

std::string PageName(int index) { return "page-" + std::to_string(index + 1); }

// For one page this gives "cover.jpg[page-1|page-1.jpg|page-1.mp4#"; each page ends in "#", the
// last one too.
std::string CheckAnswer(int pages) {
    std::string answer = std::string(kCoverName) + "[";
    for (int index = 0; index < pages; ++index)
        answer += PageName(index) + "|" + TargetName(index) + "|" + ClipName(index) + "#";
    return answer;
}

}  // namespace

std::string TargetName(int index) { return PageName(index) + ".jpg"; }

std::string ClipName(int index) { return PageName(index) + ".mp4"; }

void WriteBook(const std::filesystem::path& folder, const BookOptions& options) {
    using namespace layout;
    for (const char* subfolder : {kAnswers, kCovers, kTargets, kClips})
        std::filesystem::create_directories(folder / subfolder);

    std::vector<std::function<void()>> work;
    for (int index = 0; index < options.pages; ++index) {
        // The index is copied because the loop moves on before the work runs. The rest is held by
        // reference, so the work must finish within this function.
        work.push_back([&, index] {
            WriteJpeg(folder / kTargets / TargetName(index), DrawPage(index, options.pageSize));
            WriteClip(folder / kClips / ClipName(index), index, options.clipSize,
                      options.clipSeconds);
        });
    }
    work.push_back([&] { WriteJpeg(folder / kCovers / kCoverName, DrawCover(options.pageSize)); });
    RunSideBySide(work);

    // Last, so that no answer names a file that is not there.
    for (const std::string& code : {std::string(kSampleCode), Intro::BuiltinCode()})
        WriteFile(folder / kAnswers / AnswerName(code), CheckAnswer(options.pages));
}

}  // namespace tools::sample
