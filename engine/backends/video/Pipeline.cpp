#include "engine/backends/video/Pipeline.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "engine/backends/media/Demuxer.h"
#include "engine/backends/media/PacedPictures.h"
#include "engine/backends/video/PacketQueue.h"
#include "engine/backends/video/PlaySound.h"

namespace engine::video {

namespace {
// Four to eight seconds of pictures. Sound gets far more room, so that however
// a file interleaves the two, it is the pictures that hold the reader back.
constexpr std::size_t kPicturePackets = 256;
constexpr std::size_t kSoundPackets = 8192;

// What the three workers share; the last of them to end frees it.
struct Shared {
    explicit Shared(std::unique_ptr<ByteSource> source) : clip(std::move(source)), demuxer(*clip) {
        if (demuxer.Sound()) soundDecoder.emplace(*demuxer.Sound());
    }

    std::unique_ptr<ByteSource> clip;
    media::Demuxer demuxer;
    std::optional<media::Decoder> soundDecoder;
    PacketQueue pictures{kPicturePackets};
    PacketQueue sound{kSoundPackets};
    media::PlaybackClock clock;
};

void ReadPackets(Shared& shared, std::stop_token stop) {
    media::Demuxer& demuxer = shared.demuxer;
    const bool withSound = shared.soundDecoder.has_value();
    while (!stop.stop_requested()) {
        media::Packet packet = demuxer.Read();
        if (!packet) {
            shared.pictures.Push({.endTime = demuxer.Rewind()}, stop);
            if (withSound) shared.sound.Push({}, stop);
        } else if (packet->stream_index == demuxer.Pictures().index) {
            shared.pictures.Push({std::move(packet)}, stop);
        } else if (withSound && demuxer.Sound() && packet->stream_index == demuxer.Sound()->index) {
            shared.sound.Push({std::move(packet)}, stop);
        }
    }
}

// The helper's failure is thrown to the worker that shows the pictures.
template <class Work>
Job StartHelper(Workers& workers, std::shared_ptr<Shared> shared, Work work) {
    return workers.Run([shared, work](std::stop_token stop) {
        try {
            work(*shared, stop);
        } catch (const std::exception& failure) {
            shared->pictures.Fail(failure.what());
        }
    });
}
}  // namespace

void RunPipeline(std::unique_ptr<ByteSource> clip, Outbox& outbox, Workers& workers,
                 std::stop_token stop) {
    const auto shared = std::make_shared<Shared>(std::move(clip));
    std::vector dueWithNextPicture{PlaybackEvent::Started};
    const auto show = [&](std::shared_ptr<const Texture> picture, double time) {
        outbox.picture.Post({std::move(picture), time});
        for (const auto kind : std::exchange(dueWithNextPicture, {})) outbox.events.Post({kind});
    };
    media::PacedPictures pictures(shared->demuxer.Pictures(), shared->clock, show);
    outbox.events.Post({PlaybackEvent::Prepared});

    const Job reader = StartHelper(workers, shared, ReadPackets);
    Job sound;
    if (shared->soundDecoder)
        sound = StartHelper(workers, shared, [](Shared& s, std::stop_token soundStop) {
            PlaySound(s.sound, *s.soundDecoder, s.clock, soundStop);
        });

    while (const auto entry = shared->pictures.Pop(stop)) {
        if (entry->packet) {
            pictures.Play(*entry->packet, stop);
        } else {
            pictures.EndPass(entry->endTime, stop);
            dueWithNextPicture = {PlaybackEvent::LoopPointReached, PlaybackEvent::SeekCompleted};
        }
    }
}

}  // namespace engine::video
