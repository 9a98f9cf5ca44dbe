#pragma once

#include <memory>

#include "engine/render/Texture.h"
#include "engine/runtime/Ref.h"

namespace engine {

// A picture that changes by itself, such as a camera's stream. A picture once
// handed out is never written again while anyone holds it, so it can go to
// another thread as it is, and a new pointer means a new picture.
class LivePicture : public Live {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The newest picture; null before the first.
    virtual std::shared_ptr<const Texture> Picture() const = 0;
};

}  // namespace engine
