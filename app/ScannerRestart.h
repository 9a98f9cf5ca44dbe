#pragma once

#include "engine/engine.h"

namespace app {

// The app's scanner stays idle after a pause or a loss of focus until it is
// enabled again, and on a desktop that is every switch of windows. On the
// scanner's object, this enables it again when the app comes back. It hears
// nothing once a hand-off has hidden that object.
class ScannerRestart : public engine::Component {
protected:
    void OnPause(bool paused) override { OnFocus(!paused); }
    void OnFocus(bool focused) override;

private:
    bool interrupted_ = false;
};

}  // namespace app
