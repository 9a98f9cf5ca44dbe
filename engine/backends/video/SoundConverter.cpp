#include "engine/backends/video/SoundConverter.h"

namespace engine::video {

std::span<const Speaker::Sample> SoundConverter::Convert(const AVFrame& frame) {
    av_frame_unref(source_.get());
    if (av_frame_ref(source_.get(), &frame) < 0) return {};
    // Plain samples often come with a number of channels and no word on their places.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&source_->ch_layout, frame.ch_layout.nb_channels);

    av_frame_unref(converted_.get());
    av_channel_layout_default(&converted_->ch_layout, 2);
    converted_->sample_rate = Speaker::kRate;
    converted_->format = AV_SAMPLE_FMT_S16;
    if (swr_convert_frame(resampler_.get(), converted_.get(), source_.get()) < 0) {
        swr_close(resampler_.get());  // the format has changed: the next frame sets it up anew
        return {};
    }
    return {reinterpret_cast<const Speaker::Sample*>(converted_->data[0]),
            std::size_t(converted_->nb_samples)};
}

}  // namespace engine::video
