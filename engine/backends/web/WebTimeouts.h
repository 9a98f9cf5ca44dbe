#pragma once

namespace engine {

// When a transfer is given up.
struct WebTimeouts {
    long connectSeconds = 30;
    // For so long slower than one byte a second.
    long stallSeconds = 60;
};

}  // namespace engine
