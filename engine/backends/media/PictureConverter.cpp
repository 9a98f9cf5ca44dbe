#include "engine/backends/media/PictureConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

extern "C" {
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

namespace engine::media {

namespace {
// The scaler writes rows in whole blocks of this many pixels.
constexpr int kBlock = 16;
// Larger pictures show no more in a window, and uploading one takes several frames.
constexpr int kLongestSide = 1920;

// A phone records as its sensor lies and notes how to turn the result.
int QuarterTurns(const AVStream& stream) {
    const auto* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (matrix == nullptr) return 0;
    const double anticlockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    return std::isnan(anticlockwise) ? 0 : int(std::lround(-anticlockwise / 90) + 4) % 4;
}

// Fills `to` with the picture `from`, whose rows are `stride` pixels apart, turned clockwise.
void CopyTurned(const std::uint32_t* from, std::ptrdiff_t stride, int quarterTurns, Texture& to) {
    const std::ptrdiff_t width = to.Width(), height = to.Height();
    struct Walk {
        std::ptrdiff_t start, right, down;
    };
    const Walk walks[] = {{0, 1, stride},
                          {(width - 1) * stride, -stride, 1},
                          {(height - 1) * stride + width - 1, -1, -stride},
                          {height - 1, stride, -1}};
    const auto [start, right, down] = walks[quarterTurns];
    std::uint8_t* pixels = to.Pixels().data();
    // In strips, so that the rows a turn reads across stay in the cache.
    const std::ptrdiff_t strip = quarterTurns % 2 == 0 ? width : 64;
    for (std::ptrdiff_t left = 0; left < width; left += strip)
        for (std::ptrdiff_t y = 0; y < height; ++y)
            for (std::ptrdiff_t x = left; x < std::min(left + strip, width); ++x)
                std::memcpy(pixels + (y * width + x) * 4, from + (start + y * down + x * right), 4);
}
}  // namespace

void PictureConverter::FreeScaler::operator()(SwsContext* scaler) const { sws_freeContext(scaler); }

PictureConverter::PictureConverter(const AVStream& stream) : quarterTurns_(QuarterTurns(stream)) {}

std::shared_ptr<const Texture> PictureConverter::Convert(const AVFrame& frame) {
    Prepare(frame);
    auto picture =
        quarterTurns_ % 2 == 0 ? pool_.Take(width_, height_) : pool_.Take(height_, width_);
    if (quarterTurns_ == 0 && width_ % kBlock == 0) {
        Scale(frame, picture->Pixels().data(), width_ * 4);
    } else {
        const int stride = FFALIGN(width_, kBlock);
        padded_.resize(std::size_t(stride) * height_);
        Scale(frame, reinterpret_cast<std::uint8_t*>(padded_.data()), stride * 4);
        CopyTurned(padded_.data(), stride, quarterTurns_, *picture);
    }
    return picture;
}

// Size and format may change in the middle of a stream.
void PictureConverter::Prepare(const AVFrame& frame) {
    const Layout layout{frame.width, frame.height, frame.format, frame.colorspace,
                        frame.color_range};
    if (scaler_ && layout == layout_) return;
    layout_ = layout;
    const int shrink = (std::max(frame.width, frame.height) + kLongestSide - 1) / kLongestSide;
    width_ = std::max(1, frame.width / shrink);
    height_ = std::max(1, frame.height / shrink);
    scaler_.reset(sws_getContext(
        frame.width, frame.height, AVPixelFormat(frame.format), width_, height_, AV_PIX_FMT_RGBA,
        shrink > 1 ? SWS_FAST_BILINEAR : SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler_) throw std::runtime_error("the pictures' pixel format can't be shown");
    const int* colours = sws_getCoefficients(frame.colorspace);
    constexpr int kUnchanged = 1 << 16;  // contrast and saturation, in fixed point
    sws_setColorspaceDetails(scaler_.get(), colours, frame.color_range == AVCOL_RANGE_JPEG, colours,
                             1, 0, kUnchanged, kUnchanged);
}

void PictureConverter::Scale(const AVFrame& frame, std::uint8_t* rgba, int rowBytes) {
    std::uint8_t* const planes[4] = {rgba};
    const int strides[4] = {rowBytes};
    sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
}

}  // namespace engine::media
