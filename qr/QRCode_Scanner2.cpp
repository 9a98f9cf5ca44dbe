/*
 * Turns a decoded book link into a hand-off. The code goes to the settings and to the shared
 * variable before the cover screen is called, since that screen works from them. Any other text
 * returns false before anything has changed.
 */
#include "qr/QRCode_Scanner2.h"

#include <exception>

#include "content/Azioni.h"
#include "content/ContentServer.h"
#include "content/Variabili_Globali.h"
#include "engine/services/Settings.h"
#include "qr/ContentLink.h"

namespace Zenqo_QRCode::Scanner {

bool QRCode_Scanner2::TakeText(const std::string& text) {
    const auto code = qr::ReadContentLink(text, content::Servers::first);
    if (!code) return false;
    StoreCode(*code);
    Variabili_Globali::Cod = *code;
    engine::Log::Info(text);
    AS->NeedComponent<Azioni>("cover screen").VisualizzaCopertina();
    SavedQRCodeScannedText = text;
    return true;
}

void QRCode_Scanner2::Suspend() { ResetScanState(); }

void QRCode_Scanner2::StoreCode(const std::string& code) {
    auto& settings = engine::Services::GetSettings();
    // Set before the save, so that a failed save still leaves the new code in the settings object.
    settings.SetString(content::kCodKey, code);
    try {
        settings.Save();
    } catch (const std::exception& failure) {
        LogError(failure.what());  // a full disk must not keep the book shut
    }
}

}  // namespace Zenqo_QRCode::Scanner
