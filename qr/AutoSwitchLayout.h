#pragma once

#include "engine/engine.h"

namespace Zenqo_QRCode::AutoSwitchLayout {

// Keeps one of two layouts active: the landscape one on a screen wider than it
// is high, else the portrait one. It touches them only when the screen's shape
// changes, and not before both are set.
class AutoSwitchLayout : public engine::Component {
public:
    engine::Ref<engine::Transform> portraitModeLayoutTransform;
    engine::Ref<engine::Transform> landscapeModeLayoutTransform;

protected:
    void OnFrame() override;

private:
    float m_PreviousAspectRatio = 0;
};

}  // namespace Zenqo_QRCode::AutoSwitchLayout
