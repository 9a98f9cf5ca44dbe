/*
 * Keeps a stream's play state and its latest picture. Play and Stop reach the backend only when
 * leaving or entering Stopped, and Deliver stamps the frame number that HasNewPicture compares.
 */
#include "engine/services/CameraStream.h"

#include <algorithm>
#include <utility>

#include "engine/runtime/Runtime.h"

namespace engine {

void CameraStream::Play() {
    // The state changes before StartCapture runs, so a picture delivered from inside that call is
    // kept.
    if (std::exchange(state_, State::Playing) == State::Stopped) StartCapture();
}

void CameraStream::Pause() {
    if (IsPlaying()) state_ = State::Paused;
}

void CameraStream::Stop() {
    if (std::exchange(state_, State::Stopped) != State::Stopped) StopCapture();
}

bool CameraStream::HasNewPicture() const { return picture_ && pictureFrame_ == Time::FrameCount(); }

void CameraStream::CopyPixels(std::vector<std::uint8_t>& pixels) const {
    const std::size_t row = std::size_t(Width()) * 4, rows = Height();
    if (!picture_) return pixels.assign(row * rows, 0);
    pixels.resize(row * rows);
    const std::uint8_t* top = picture_->Pixels().data();
    // Flips the rows: of three, source row 0 lands in row 2.
    for (std::size_t y = 0; y < rows; ++y)
        std::copy_n(top + y * row, row, pixels.data() + (rows - 1 - y) * row);
}

void CameraStream::Deliver(std::shared_ptr<const Texture> picture) {
    if (!IsPlaying()) return;
    picture_ = std::move(picture);
    pictureFrame_ = Time::FrameCount();
}

}  // namespace engine
