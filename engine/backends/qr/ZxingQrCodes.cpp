/*
 * Reads codes from RGBA pixels and draws QR codes into textures, both with zxing-cpp. Decode works
 * on a view of the caller's pixels; Encode has WriteCode make a bit matrix and paints it black and
 * white. Unfit sizes and texts are thrown as std::invalid_argument.
 */
#include "engine/backends/qr/ZxingQrCodes.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "engine/runtime/Text.h"

namespace engine {

namespace {

constexpr int kBytesPerPixel = 4;
using Pixel = std::array<std::uint8_t, kBytesPerPixel>;
constexpr Pixel kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

class ZxingReader : public QrReader {
public:
    std::string Decode(std::span<const std::uint8_t> pixels, int width, int height) override {
        // The view below trusts these numbers, so a wrong size would have it read outside the
        // pixels.
        if (width <= 0 || height <= 0 ||
            pixels.size() != std::size_t(width) * std::size_t(height) * kBytesPerPixel)
            throw std::invalid_argument("the picture's pixels don't match its size");
        // Walking the rows backwards shows the picture upright without another copy.
        const int row = width * kBytesPerPixel;
        // For 3 x 2 pixels a row is 12 bytes: the view starts at byte 12 and steps back to byte 0.
        // RGBX ignores alpha.
        const ZXing::ImageView upright(pixels.last(row).data(), width, height,
                                       ZXing::ImageFormat::RGBX, -row);
        const ZXing::Result result = ZXing::ReadBarcode(upright, options_);
        return result.isValid() ? result.text() : std::string();
    }

private:
    const ZXing::DecodeHints options_;
};

ZXing::BitMatrix WriteCode(const std::string& text, int width, int height) {
    if (text.empty()) throw std::invalid_argument("a QR code can't hold an empty text");
    // The writer would cut the text at the first bad byte without a word.
    if (!IsUtf8(text)) throw std::invalid_argument("the text for the QR code is not valid UTF-8");
    // Empty and malformed texts are already ruled out, so the encoder's refusal is taken to mean
    // excess length.
    try {
        return ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
            .setMargin(0)
            .setEncoding(ZXing::CharacterSet::UTF8)
            .encode(text, width, height);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("a text of " + std::to_string(text.size()) +
                                    " bytes is too long for a QR code");
    }
}

}  // namespace

std::unique_ptr<QrReader> ZxingQrCodes::MakeReader() { return std::make_unique<ZxingReader>(); }

std::shared_ptr<Texture> ZxingQrCodes::Encode(const std::string& text, int width, int height) {
    auto picture = std::make_shared<Texture>(width, height);
    // The smallest ordinary QR code has 21 modules a side, so a 20 x 20 picture would come back
    // larger and be refused.
    const ZXing::BitMatrix code = WriteCode(text, width, height);
    // The writer grows the picture until each module has a pixel.
    if (code.width() != width || code.height() != height)
        throw std::invalid_argument("the picture is too small for the text's QR code");
    // The sizes are equal by now, so the copies fill the texture exactly. The top row goes first,
    // the reverse of what Decode expects.
    auto out = picture->Pixels().begin();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out = std::ranges::copy(code.get(x, y) ? kBlack : kWhite, out).out;
    return picture;
}

}  // namespace engine
