#include "engine/backends/window/Sdl.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace engine::window {

SdlVideo::SdlVideo() {
    // Left to itself, SDL falls back to drawing where nobody sees it. Hints yield to the
    // environment.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(
            "there is no display to open a window on: run it on a desktop, or set DISPLAY");
    SDL_StopTextInput();  // or an input method would take the keys
    if (TTF_Init() != 0) {
        const std::string reason = TTF_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("text cannot be drawn (" + reason + ")");
    }
}

SdlVideo::~SdlVideo() {
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace engine::window
