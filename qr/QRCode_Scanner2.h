#pragma once

#include "qr/CameraScanner.h"

namespace Zenqo_QRCode::Scanner {

// The app's scanner: it hands the code in a book's content link to the cover
// screen and passes over any other text. A pause or a loss of focus frees the
// camera and leaves it idle until it is enabled again.
class QRCode_Scanner2 : public qr::CameraScanner {
public:
    engine::Ref<engine::SceneObject> AS;  // carries the cover screen, Azioni

private:
    bool TakeText(const std::string& text) override;
    void Suspend() override;
    void StoreCode(const std::string& code);
};

}  // namespace Zenqo_QRCode::Scanner
