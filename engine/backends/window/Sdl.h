#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace engine::window {

struct SdlDeleter {
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};

template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// SDL's video and text, up for as long as this lives. Throws when there is no
// display, unless SDL_VIDEODRIVER asks for a driver that needs none.
class SdlVideo {
public:
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

}  // namespace engine::window
