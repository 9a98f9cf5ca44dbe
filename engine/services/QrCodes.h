#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// Finds a code in a picture: a QR code, or any other kind that the library knows.
class QrReader {
public:
    virtual ~QrReader() = default;
    // The code's text in UTF-8; empty when there is none. The pixels are RGBA,
    // the bottom row first, as a camera stream copies them. Throws when they
    // can't be searched.
    virtual std::string Decode(std::span<const std::uint8_t> pixels, int width, int height) = 0;
};

// Reads and draws QR codes.
class QrCodes {
public:
    virtual ~QrCodes() = default;
    virtual std::unique_ptr<QrReader> MakeReader() = 0;
    // The QR code of a UTF-8 text, black on white, without a margin, in a picture
    // of exactly that size. Throws rather than draw a code that says anything else.
    virtual std::shared_ptr<Texture> Encode(const std::string& text, int width, int height) = 0;
};

}  // namespace engine
