/*
 * Switches its object off and on again when focus returns after an interruption.
 */
#include "app/ScannerRestart.h"

#include <utility>

namespace app {

void ScannerRestart::OnFocus(bool focused) {
    // Stores the new state while reading the old one, so a repeated focus event without a loss
    // between restarts nothing.
    const bool wasInterrupted = std::exchange(interrupted_, !focused);
    if (!focused || !wasInterrupted) return;
    Object().SetActive(false);
    Object().SetActive(true);
}

}  // namespace app
