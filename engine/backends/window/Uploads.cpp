/*
 * Keeps an SDL texture for each object that shows a picture and fills it again when the picture or
 * the shrink factor changes. Pictures are compared by pointer, so pixels changed in place are not
 * noticed. While the size stays the same, the texture is reused and a new picture costs just the
 * copying of its pixels.
 */
#include "engine/backends/window/Uploads.h"

#include "engine/render/Shrink.h"

namespace engine::window {

SDL_Texture* Uploads::Of(const void* shownBy, std::shared_ptr<const Texture> picture, int shrink) {
    Upload& upload = uploads_[shownBy];
    if (upload.picture != picture || upload.shrink != shrink) {
        if (shrink > 1)
            Fill(upload, Shrink(*picture, shrink));
        else
            Fill(upload, *picture);
        upload.picture = std::move(picture);
        upload.shrink = shrink;
    }
    return upload.texture.get();
}

void Uploads::Fill(Upload& upload, const Texture& pixels) {
    if (upload.width != pixels.Width() || upload.height != pixels.Height()) {
        upload.width = pixels.Width();
        upload.height = pixels.Height();
        // Null when SDL can't create it; the SDL calls below then merely return an error, and Of
        // passes the null on.
        upload.texture.reset(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_RGBA32,
                                               SDL_TEXTUREACCESS_STATIC, upload.width,
                                               upload.height));
        SDL_SetTextureBlendMode(upload.texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(upload.texture.get(), SDL_ScaleModeLinear);
    }
    // Rows lie without gaps, 4 bytes to a pixel.
    SDL_UpdateTexture(upload.texture.get(), nullptr, pixels.Pixels().data(), upload.width * 4);
}

}  // namespace engine::window
