#pragma once

#include <string>
#include <string_view>

namespace engine {

// Percent-encodes the bytes that an address cannot carry: blanks, control
// characters, everything beyond ASCII and " < > \ ^ ` { | }. All else stays,
// "%" included, so an address that is already encoded is not changed.
std::string EncodeAddress(std::string_view address);

}  // namespace engine
