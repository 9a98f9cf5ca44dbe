#pragma once

#include <string>

#include "engine/services/WebRequest.h"

// Talking to the content server: addresses, the check request and the
// reading of its answer. Shared by the cover screen, the content loaders and
// the scanner's hand-off.
namespace content {

// Stored setting that holds the current content code.
inline constexpr const char* kCodKey = "COD";
// Scenes.
inline constexpr const char* kScanScene = "Scan";
inline constexpr const char* kContentScene = "Contenuto";

// Base addresses of the two content servers (settings; the app sets them
// from its configuration at start-up). Each ends in "/"; the second one in "PG/".
struct Servers {
    // Until they are set they resolve nowhere.
    static constexpr const char* kUnsetFirst = "https://content.pagina.invalid/";
    static constexpr const char* kUnsetSecond = "https://content.pagina.invalid/PG/";

    static inline std::string first = kUnsetFirst;
    static inline std::string second = kUnsetSecond;
};

// The code comes from a printed QR code, which anyone can make: it is
// percent-encoded, so it can never add a parameter, a fragment or a path.
// A code of letters and digits goes out unchanged.
std::string CheckAddress(const std::string& base, const std::string& code);
// Names are the server's own and go out as it sent them.
std::string CoverAddress(const std::string& base, const std::string& name);
std::string TargetAddress(const std::string& base, const std::string& name);
std::string ClipAddress(const std::string& base, const std::string& name);

// POST of an empty form to the check page for `code`.
engine::WebRequest CheckRequest(const std::string& base, const std::string& code);

// A check answer is read unless the request failed to connect or the server
// answered with an error status.
bool IsUsable(engine::WebResult result);

// Item 0 of the answer (the text before the first "["; the whole text without one).
std::string CoverName(const std::string& answer);
// Item 1 of the answer; throws when the answer holds no "[".
std::string TargetList(const std::string& answer);

// What one entry of the target list names.
struct TargetEntry {
    std::string picture, clip;
};
// Throws when the entry has fewer than three fields.
TargetEntry ReadTargetEntry(const std::string& entry);

}  // namespace content
