#pragma once

#include "qr/CameraScanner.h"

namespace Zenqo_QRCode::Scanner {

// The plain scanner: it shows whatever text it finds in its labels and knows
// nothing of books. A pause or a loss of focus only holds its stream.
class QRCode_Scanner : public qr::CameraScanner {
private:
    bool TakeText(const std::string& text) override;
    void Suspend() override;
};

}  // namespace Zenqo_QRCode::Scanner
