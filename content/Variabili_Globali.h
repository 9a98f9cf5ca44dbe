#pragma once

#include <string>

#include "engine/runtime/Component.h"

// The app state that outlives a scene. A component by declaration only: just
// its static fields are used, read and written on the main thread.
class Variabili_Globali : public engine::Component {
public:
    static inline std::string Cod;        // the current content code
    static inline std::string copertina;  // cover picture name of the cover screen's last check
    static inline std::string valori;     // target list of the loaders' last check
};
