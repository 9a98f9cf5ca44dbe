#pragma once

#include <string>

namespace engine::testkit {

// Picture files for test servers: red grows to the right, green downwards.
std::string PngBytes(int width, int height);
std::string JpegBytes(int width, int height);

}  // namespace engine::testkit
