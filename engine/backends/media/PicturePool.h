#pragma once

#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/runtime/Mailbox.h"

namespace engine::media {

// Pictures to write into. One that its last holder lets go, on whatever
// thread, comes back here: fresh memory would cost more than converting does.
class PicturePool {
public:
    // Its pixels are whatever they were.
    std::shared_ptr<Texture> Take(int width, int height);

private:
    using Returns = Mailbox<std::unique_ptr<Texture>>;

    std::shared_ptr<Returns> returns_ = std::make_shared<Returns>();
    std::vector<std::unique_ptr<Texture>> spare_;
};

}  // namespace engine::media
