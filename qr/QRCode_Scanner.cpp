/*
 * Accepts any text by returning true, after keeping it and copying it to the labels.
 */
#include "qr/QRCode_Scanner.h"

namespace Zenqo_QRCode::Scanner {

bool QRCode_Scanner::TakeText(const std::string& text) {
    SavedQRCodeScannedText = text;
    for (auto& label : QRCodeDisplayedText) label->text = text;
    return true;
}

void QRCode_Scanner::Suspend() { PauseStream(); }

}  // namespace Zenqo_QRCode::Scanner
