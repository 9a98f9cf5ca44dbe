#pragma once

#include <httplib.h>

#include <filesystem>

namespace tools {

// Answers `request` with `file`, or with the byte range of it that the request
// asks for. The body is read a block at a time while it is sent.
void AnswerWithFile(const std::filesystem::path& file, const httplib::Request& request,
                    httplib::Response& response);

}  // namespace tools
