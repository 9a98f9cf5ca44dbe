#pragma once

#include "content/CoverScreen.h"

// The cover screen that the scanner hands its codes to. When it starts it
// shows the stored code with its cover, or loads the scan screen.
class Azioni : public content::CoverScreen {
protected:
    void OnStart() override;
};
