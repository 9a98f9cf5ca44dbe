#pragma once

#include "engine/services/QrCodes.h"

namespace engine {

// The QR service on zxing-cpp. Its readers have the library's default options.
class ZxingQrCodes : public QrCodes {
public:
    std::unique_ptr<QrReader> MakeReader() override;
    std::shared_ptr<Texture> Encode(const std::string& text, int width, int height) override;
};

}  // namespace engine
