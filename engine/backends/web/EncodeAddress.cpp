/*
 * Makes an address fit for a request, deciding byte by byte: "/a b" becomes "/a%20b".
 */
#include "engine/backends/web/EncodeAddress.h"

#include "engine/services/WebRequest.h"

namespace engine {
namespace {

constexpr std::string_view kExcludedMarks = "\"<>\\^`{|}";

// A byte beyond ASCII fails whether char is signed or not: it is either negative or above '~'.
bool FitsInAddress(char c) {
    return c > ' ' && c <= '~' && kExcludedMarks.find(c) == std::string_view::npos;
}

}  // namespace

std::string EncodeAddress(std::string_view address) {
    std::string encoded;
    for (char c : address) encoded += FitsInAddress(c) ? std::string{c} : PercentEncode({c});
    return encoded;
}

}  // namespace engine
