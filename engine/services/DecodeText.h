#pragma once

#include <string>
#include <string_view>

namespace engine {

// A body's text in UTF-8, without byte order marks at its start. It is decoded
// from the character set that `contentType` names; when that names none, or
// one we don't know, the bytes stay as they are.
std::string DecodeText(std::string_view body, std::string_view contentType);

}  // namespace engine
