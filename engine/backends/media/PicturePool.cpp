/*
 * Lends out textures of the size asked for and gets them back through a mailbox.
 */
#include "engine/backends/media/PicturePool.h"

namespace engine::media {

std::shared_ptr<Texture> PicturePool::Take(int width, int height) {
    for (auto& returned : returns_->TakeAll()) spare_.push_back(std::move(returned));
    std::erase_if(spare_, [&](auto& p) { return p->Width() != width || p->Height() != height; });
    if (spare_.empty()) spare_.push_back(std::make_unique<Texture>(width, height));

    Texture* picture = spare_.back().release();
    spare_.pop_back();
    // The weak pointer lets a picture outlive the pool: lock() then gives null, and `owned` frees
    // the texture.
    return {picture, [pool = std::weak_ptr(returns_)](Texture* released) {
                std::unique_ptr<Texture> owned(released);
                if (auto returns = pool.lock()) returns->Post(std::move(owned));
            }};
}

}  // namespace engine::media
