/*
 * Compares the screen's aspect ratio each frame and switches the two layouts when it changes.
 */
#include "qr/AutoSwitchLayout.h"

#include "engine/services/Device.h"

namespace Zenqo_QRCode::AutoSwitchLayout {

void AutoSwitchLayout::OnFrame() {
    const engine::Device& device = engine::Services::GetDevice();
    const float ratio = float(device.ScreenWidth()) / float(device.ScreenHeight());
    if (engine::ApproximatelyEqual(ratio, m_PreviousAspectRatio)) return;
    if (!portraitModeLayoutTransform || !landscapeModeLayoutTransform) return;
    // Stored after the null check, so the switch is tried again each frame until both layouts are
    // set.
    m_PreviousAspectRatio = ratio;

    // A square screen has ratio 1 and counts as portrait.
    const bool landscape = ratio > 1;
    const auto& shown = landscape ? landscapeModeLayoutTransform : portraitModeLayoutTransform;
    const auto& hidden = landscape ? portraitModeLayoutTransform : landscapeModeLayoutTransform;
    shown->Object().SetActive(true);
    hidden->Object().SetActive(false);
}

}  // namespace Zenqo_QRCode::AutoSwitchLayout
