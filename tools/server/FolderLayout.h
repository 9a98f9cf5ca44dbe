#pragma once

#include <string>

// Where things lie in a folder of books. The three download folders are named
// as in a request's address, so any file server could serve them too.
namespace tools::layout {

inline constexpr const char* kAnswers = "books/";
inline constexpr const char* kCovers = "cover/";
inline constexpr const char* kTargets = "thumbnailer/targets/";
inline constexpr const char* kClips = "clip/";

// The file in kAnswers that holds the check answer of `code`.
inline std::string AnswerName(const std::string& code) { return code + ".txt"; }

}  // namespace tools::layout
