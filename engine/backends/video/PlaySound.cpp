#include "engine/backends/video/PlaySound.h"

#include <vector>

#include "engine/backends/video/SoundConverter.h"
#include "engine/backends/video/Speaker.h"

namespace engine::video {

namespace {
// How long before its time sound is handed to the device.
constexpr double kLeadSeconds = 0.2;
// Nobody notices this much between lips and voice, and everybody notices a correction.
constexpr double kToleranceSeconds = 0.08;
}  // namespace

void PlaySound(PacketQueue& packets, media::Decoder& decoder, const media::PlaybackClock& clock,
               std::stop_token stop) {
    Speaker speaker;
    SoundConverter converter;
    bool catchingUp = false;
    // Sound that would come late is left out, sound that would come early gets silence before it.
    const auto play = [&](const AVFrame& frame, double time) {
        if (!clock.WaitUntil(time - kLeadSeconds, stop)) return;
        const double early = time - clock.Now() - speaker.QueuedSeconds();
        catchingUp = early < (catchingUp ? 0 : -kToleranceSeconds);
        if (catchingUp) return;
        if (early > kToleranceSeconds)
            speaker.Queue(std::vector<Speaker::Sample>(std::size_t(early * Speaker::kRate)));
        speaker.Queue(converter.Convert(frame));
    };
    // A damaged packet is a moment of silence, not the end of the clip.
    while (const auto entry = packets.Pop(stop))
        if (speaker.IsOpen()) decoder.TryDecode(entry->item.get(), play);
}

}  // namespace engine::video
