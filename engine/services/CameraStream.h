#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/LivePicture.h"

namespace engine {

// The pictures of one camera. This class keeps the state that every backend
// shares; a backend starts and stops the capture when told and hands each
// picture to Deliver() in its pump.
class CameraStream : public LivePicture {
public:
    // What Width() and Height() say until the first picture.
    static constexpr int kSizeWithoutPicture = 16;

    // Starts the capture, or goes on after a pause.
    void Play();
    // Holds the picture as it is and keeps the camera.
    void Pause();
    // Frees the camera; the last picture stays.
    void Stop();
    bool IsPlaying() const { return state_ == State::Playing; }

    int Width() const override { return picture_ ? picture_->Width() : kSizeWithoutPicture; }
    int Height() const override { return picture_ ? picture_->Height() : kSizeWithoutPicture; }
    // Degrees by which the picture must be turned clockwise to stand upright.
    virtual int RotationAngle() const { return 0; }
    // Whether a picture arrived in the current frame.
    bool HasNewPicture() const;
    std::shared_ptr<const Texture> Picture() const override { return picture_; }
    // Width() by Height() RGBA pixels, the bottom row first; all zero before
    // the first picture. A buffer that is passed again is not allocated again.
    void CopyPixels(std::vector<std::uint8_t>& pixels) const;

protected:
    virtual void StartCapture() = 0;
    virtual void StopCapture() = 0;
    // A stream that is not playing drops the picture.
    void Deliver(std::shared_ptr<const Texture> picture);

private:
    enum class State { Stopped, Playing, Paused };

    State state_ = State::Stopped;
    std::shared_ptr<const Texture> picture_;
    std::uint64_t pictureFrame_ = 0;
};

}  // namespace engine
