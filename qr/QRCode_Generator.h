#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"

namespace Zenqo_QRCode::Generator {

// Draws the QR code of a text into a picture widget, once, when it starts. A
// text that can't be encoded leaves the widget as it was.
class QRCode_Generator : public engine::Component {
public:
    std::string QRCodeText = "Hello World !";
    engine::Ref<engine::ui::Picture> rawQrCode;

protected:
    void OnStart() override;

private:
    static std::shared_ptr<engine::Texture> GenerateQRCode(const std::string& textForEncoding,
                                                           int width, int height);
};

}  // namespace Zenqo_QRCode::Generator
