/*
 * Renders the text of labels into textures with SDL_ttf. Set boils a label down to an Order, which
 * holds all that affects the picture and serves as the cache key, so a changed text, size or box
 * is rendered anew. Render runs when the cache has no texture for that order. The text is white,
 * and whoever draws it supplies the colour.
 */
#include "engine/backends/window/Typesetter.h"

#include <algorithm>
#include <stdexcept>

#include "engine/runtime/Text.h"

namespace engine::window {

namespace {

// More than a screen holds; a console's text grows without end.
constexpr std::size_t kMostBytes = 3000;
constexpr float kTypeScales[] = {1, 0.8f, 0.6f};

SdlPtr<TTF_Font> OpenFont(const std::string& name) {
    const std::string file = PAGINA_FONT_FOLDER "/" + name;
    SdlPtr<TTF_Font> font(TTF_OpenFont(file.c_str(), 16));
    if (!font)
        throw std::runtime_error("the font " + file +
                                 " cannot be opened: install fonts-dejavu-core");
    TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT_SUBPIXEL);
    return font;
}

std::string PrintableLines(const std::string& text) {
    std::string lines;
    for (const auto& line : Split(text, '\n')) lines += Printable(line) + '\n';
    // Takes off the newline the loop added after the last line. It relies on at least one line,
    // and Set doesn't pass on an empty text.
    lines.pop_back();
    return lines;
}

}  // namespace

Typesetter::Typesetter(SDL_Renderer& renderer)
    : renderer_(renderer),
      regular_(OpenFont("DejaVuSans.ttf")),
      bold_(OpenFont("DejaVuSans-Bold.ttf")) {}

const Typesetter::Text& Typesetter::Set(const ui::Label& label, Vec2 boxPixels,
                                        float pixelsPerUnit) {
    const bool centred = label.flow == ui::Label::Flow::Centred;
    // Of 5000 bytes, flowing text drops the first 2000 and keeps its end, while centred text keeps
    // the first 3000.
    const std::size_t over = label.text.size() - std::min(label.text.size(), kMostBytes);
    const Order order{label.text.substr(centred ? 0 : over, kMostBytes),
                      int(std::lround(label.size * pixelsPerUnit)),
                      int(boxPixels.x),
                      int(boxPixels.y),
                      label.bold,
                      centred};
    Text& text = texts_[order];
    // An empty text or a box without width keeps a null texture, which callers must check for.
    if (!text.texture && !order.text.empty() && order.width > 0) text = Render(order);
    return text;
}

Typesetter::Text Typesetter::Render(const Order& order) {
    TTF_Font* font = (order.bold ? bold_ : regular_).get();
    TTF_SetFontWrappedAlign(font,
                            order.centred ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_LEFT);
    const std::string text = PrintableLines(order.text);
    SdlPtr<SDL_Surface> surface;
    // Centred text takes the first size that fits the height: 20 pixels, then 16, then 12. If none
    // fits, the smallest stays. Flowing text always stops at full size, as its overflow is cut off
    // when drawn.
    for (float scale : kTypeScales) {
        TTF_SetFontSize(font, std::max(1, int(order.fontPixels * scale)));
        surface.reset(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255},
                                                     Uint32(order.width)));
        if (!surface) return {};
        if (!order.centred || surface->h <= order.height) break;
    }
    return {SdlPtr<SDL_Texture>(SDL_CreateTextureFromSurface(&renderer_, surface.get())),
            {float(surface->w), float(surface->h)}};
}

}  // namespace engine::window
