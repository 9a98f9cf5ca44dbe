#include "engine/services/VideoPlayer.h"

#include <stdexcept>

namespace engine {

void VideoPlayer::Play() { playing_ = true; }

void VideoPlayer::Stop() {
    playing_ = false;
    time_ = 0;
}

void VideoPlayer::SetTime(double seconds) {
    if (!(seconds >= 0)) throw std::invalid_argument("A video position can't be negative");
    time_ = seconds;
}

}  // namespace engine
