/*
 * Connects an SDL window to the runtime. HandleInput empties SDL's event queue and turns events
 * into clicks, screen sizes, focus and pause. Painting is driven from the other side, by the
 * runtime's composing callback. Both work from the active scene and the device's screen size, so a
 * click is tested against the same layout rules that the painter uses.
 */
#include "engine/backends/window/Window.h"

#include <stdexcept>
#include <utility>

#include "engine/backends/window/Painter.h"
#include "engine/backends/window/Sdl.h"
#include "engine/ui/Input.h"

namespace engine {

namespace {
constexpr int kSmallestSide = 320;  // pixels
constexpr double kPulseSeconds = 0.35;

template <class T>
window::SdlPtr<T> Opened(T* handle) {
    // Throwing here stops construction before a null handle reaches the next member; what was
    // already built is taken down again.
    if (handle == nullptr)
        throw std::runtime_error(std::string("the window cannot be opened (") + SDL_GetError() +
                                 ")");
    return window::SdlPtr<T>(handle);
}
}  // namespace

// Each member needs those above it: SDL must be up for the window, the window for the renderer,
// the renderer for the painter. They are destroyed in reverse, so the painter's textures go before
// their renderer.
struct Window::Platform {
    Platform(const std::string& title, int width, int height)
        : window(Opened(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                         SDL_WINDOWPOS_UNDEFINED, width, height,
                                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN))),
          renderer(Opened(SDL_CreateRenderer(window.get(), -1, 0))),
          painter(*renderer) {
        SDL_SetWindowMinimumSize(window.get(), kSmallestSide, kSmallestSide);
        SDL_ShowWindow(window.get());  // only now: choosing a renderer may make the window anew
    }

    window::SdlVideo video;
    window::SdlPtr<SDL_Window> window;
    window::SdlPtr<SDL_Renderer> renderer;
    window::Painter painter;
};

Window::Window(const std::string& title, Runtime& runtime, SystemDevice& device)
    : runtime_(runtime),
      device_(device),
      platform_(std::make_unique<Platform>(title, device.ScreenWidth(), device.ScreenHeight())) {
    composing_ = runtime_.composing.Add([this] {
        // A minimised window shows nothing, so neither painting nor presenting is worth the work.
        if (minimised_) return;
        Paint();
        SDL_RenderPresent(platform_->renderer.get());
    });
    // A new vibration during a pulse moves the end, so the glow starts again at full strength.
    vibrated_ = device_.vibrated.Add([this] { pulseEnd_ = runtime_.Now() + kPulseSeconds; });
}

Window::~Window() {
    // Both callbacks hold `this`, so they are removed before the members they use are destroyed.
    runtime_.composing.Remove(composing_);
    device_.vibrated.Remove(vibrated_);
}

void Window::HandleInput() {
    for (SDL_Event event; SDL_PollEvent(&event);) {
        switch (event.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_KEYDOWN: {
                // A key held down sends repeats; just the first press counts.
                if (event.key.repeat) break;
                const SDL_Keycode key = event.key.keysym.sym;
                if (key == SDLK_RETURN || key == SDLK_KP_ENTER) Press(ui::Key::Enter);
                if (key == SDLK_BACKSPACE) Press(ui::Key::Backspace);
                break;
            }
            case SDL_MOUSEMOTION:
                underPointer_ = ButtonAt(event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT)
                    pressed_ = ButtonAt(event.button.x, event.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT) break;
                // A click needs press and release on the same button, so sliding off cancels it.
                // The layout is worked out again for the release, so a button that has moved from
                // under the pointer isn't clicked. `pressed_` is cleared in either case, before
                // Click runs.
                if (auto button = std::exchange(pressed_, nullptr);
                    button && button.Get() == ButtonAt(event.button.x, event.button.y))
                    button->Click();
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(event.window.event, event.window.data1, event.window.data2);
                break;
        }
    }
}

void Window::HandleWindowEvent(int kind, int width, int height) {
    switch (kind) {
        // Later layouts, paintings and snapshots take their size from the device.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return device_.SetScreenSize(width, height);
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return runtime_.SetFocus(true);
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return runtime_.SetFocus(false);
        case SDL_WINDOWEVENT_MINIMIZED:
            return SetMinimised(true);
        // Any of these ends the minimised state; SetMinimised ignores those that change nothing.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            return SetMinimised(false);
        // No motion is reported outside the window, so the last button would otherwise stay
        // highlighted.
        case SDL_WINDOWEVENT_LEAVE:
            return underPointer_.Reset();
    }
}

Texture Window::Snapshot() {
    Paint();  // what was presented can't be read back
    Texture picture(device_.ScreenWidth(), device_.ScreenHeight());
    const SDL_Rect whole{0, 0, picture.Width(), picture.Height()};
    // The row length matches the texture's own layout, 4 bytes to a pixel without padding.
    if (SDL_RenderReadPixels(platform_->renderer.get(), &whole, SDL_PIXELFORMAT_RGBA32,
                             picture.Pixels().data(), picture.Width() * 4) != 0)
        throw std::runtime_error(std::string("the window cannot be read (") + SDL_GetError() + ")");
    return picture;
}

Vec2 Window::ScreenSize() const {
    return {float(device_.ScreenWidth()), float(device_.ScreenHeight())};
}

ui::Layout Window::LayOut() const { return ui::LayOut(runtime_.ActiveScene(), ScreenSize()); }

ui::Button* Window::ButtonAt(int x, int y) const {
    return ui::ButtonAt(LayOut(), {float(x), float(y)});
}

void Window::Press(ui::Key key) {
    if (auto* button = ui::ButtonFor(LayOut(), key)) button->Click();
}

void Window::SetMinimised(bool minimised) {
    // The exchange yields the old state, so the runtime hears of changes only, not of repeated
    // events.
    if (std::exchange(minimised_, minimised) != minimised) runtime_.SetPaused(minimised);
}

void Window::Paint() {
    // Falls from 1 to 0 over the pulse: 0.07 seconds after a vibration 0.28 of 0.35 seconds
    // remain, which gives 0.8. Afterwards it is negative, and the painter draws no glow.
    const float pulse = float((pulseEnd_ - runtime_.Now()) / kPulseSeconds);
    platform_->painter.Paint(runtime_.ActiveScene(), ScreenSize(), {underPointer_.Get(), pulse});
}

}  // namespace engine
