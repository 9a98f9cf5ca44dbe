/*
 * Encodes the text into a square texture at start and fits the widget only after the texture is
 * set, because the fit reads its proportions from that texture.
 */
#include "qr/QRCode_Generator.h"

#include "engine/services/QrCodes.h"
#include "qr/Fitting.h"

namespace Zenqo_QRCode::Generator {

namespace {
constexpr int kSide = 256;  // pixels
}

void QRCode_Generator::OnStart() {
    rawQrCode->texture = GenerateQRCode(QRCodeText, kSide, kSide);
    qr::FitWithParent(*rawQrCode);
}

std::shared_ptr<engine::Texture> QRCode_Generator::GenerateQRCode(
    const std::string& textForEncoding, int width, int height) {
    return engine::Services::GetQrCodes().Encode(textForEncoding, width, height);
}

}  // namespace Zenqo_QRCode::Generator
