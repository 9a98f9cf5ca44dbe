#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"

// QR pictures made and read by programs other than ours: qrencode and zbarimg.
namespace engine::testkit {

// What a 640 x 480 camera sees of a blank page: grey, unevenly lit, grainy.
std::shared_ptr<Texture> PhotoOfBlankPage();
// The same page with the text's QR code in its middle, turned by that many degrees.
std::shared_ptr<Texture> PhotoOfQrCode(const std::string& text, double degrees);

// The text that zbarimg finds in the picture; throws when it finds none.
std::string ReadWithZbar(const Texture& picture);

}  // namespace engine::testkit
