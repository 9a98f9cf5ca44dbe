#pragma once

#include <memory>
#include <tuple>

#include "engine/backends/media/Handles.h"
#include "engine/backends/media/PicturePool.h"

struct SwsContext;

namespace engine::media {

// Makes upright RGBA pictures of one stream's frames, in the colours that the
// stream declares. Frames above full HD are shrunk.
class PictureConverter {
public:
    explicit PictureConverter(const AVStream& stream);

    std::shared_ptr<const Texture> Convert(const AVFrame& frame);

private:
    struct FreeScaler {
        void operator()(SwsContext* scaler) const;
    };
    using Layout = std::tuple<int, int, int, AVColorSpace, AVColorRange>;

    void Prepare(const AVFrame& frame);
    void Scale(const AVFrame& frame, std::uint8_t* rgba, int rowBytes);

    int quarterTurns_;  // clockwise
    Layout layout_{};
    int width_ = 0, height_ = 0;  // of the pictures, before they are turned
    std::unique_ptr<SwsContext, FreeScaler> scaler_;
    std::vector<std::uint32_t> padded_;
    PicturePool pool_;
};

}  // namespace engine::media
