/*
 * Plays a clip through four stages joined by bounded queues: packets are read and routed, pictures
 * are decoded, sound is played, and the calling worker shows each picture when the clock allows.
 * Entries without an item mark the end of a pass and travel in line with the data, so a stage
 * meets the loop in its proper place. Failures of the other stages end up in the frame queue, from
 * which ShowPictures throws them.
 */
#include "engine/backends/video/Pipeline.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/backends/media/Demuxer.h"
#include "engine/backends/media/PictureConverter.h"
#include "engine/backends/video/PlaySound.h"
#include "engine/backends/video/StreamQueue.h"

namespace engine::video {

namespace {
// Four to eight seconds of pictures, against the slow moments of the network.
constexpr std::size_t kPicturePackets = 256;
// Far more, so that however a file interleaves the two, it is the pictures
// that hold the reader back.
constexpr std::size_t kSoundPackets = 8192;
// Against the slow moments of the decoder: a key frame, the start of the next pass.
constexpr std::size_t kFrames = 10;

// The workers' stages and the queues between them. The last worker to end frees it.
class Pipeline {
public:
    explicit Pipeline(std::unique_ptr<ByteSource> clip) : clip_(std::move(clip)) {
        if (demuxer_.Sound()) soundDecoder_.emplace(*demuxer_.Sound());
    }

    void ReadPackets(std::stop_token stop) {
        PassFailureTo(picturePackets_, [&] {
            while (!stop.stop_requested()) Route(demuxer_.Read(), stop);
        });
    }

    void DecodePictures(std::stop_token stop) {
        const auto keep = [&](const AVFrame& frame, double time) {
            // The clone holds its own reference to the picture, which stays good when the decoder
            // moves on to the next one.
            frames_.Push({media::Frame(media::Allocated(av_frame_clone(&frame))), time}, stop);
        };
        PassFailureTo(frames_, [&] {
            while (const auto entry = picturePackets_.Pop(stop)) {
                pictureDecoder_.Decode(entry->item.get(), keep);
                // Pushed after Decode, so that the marker lands behind whatever pictures the
                // decoder still gave out.
                if (!entry->item) frames_.Push({.time = entry->time}, stop);
            }
        });
    }

    void ShowPictures(Outbox& outbox, std::stop_token stop) {
        std::vector dueWithNextPicture{PlaybackEvent::Started};
        double passStart = 0;
        while (const auto entry = frames_.Pop(stop)) {
            if (!entry->item) {
                passStart = entry->time;
                dueWithNextPicture = {PlaybackEvent::LoopPointReached,
                                      PlaybackEvent::SeekCompleted};
                continue;
            }
            // Times keep growing from pass to pass. If a pass starts at 10.0, a picture stamped
            // 9.98 is shown at 10.0 and posted as 0, and one stamped 10.04 is posted as 0.04.
            const double time = std::max(entry->time, passStart);
            // Converted before the wait, so that this work is done by the time the picture is due.
            auto picture = converter_.Convert(*entry->item);
            if (!clock_.WaitForPicture(time, stop)) return;
            outbox.picture.Post({std::move(picture), time - passStart});
            // The exchange empties the list, so these go out once, behind the first picture of the
            // pass.
            for (const auto kind : std::exchange(dueWithNextPicture, {}))
                outbox.events.Post({kind});
        }
    }

    void Sound(std::stop_token stop) {
        if (!soundDecoder_) return;
        // A failure of the sound goes to the frames, as ShowPictures waits only there; it surfaces
        // behind the pictures already queued.
        PassFailureTo(frames_, [&] { PlaySound(soundPackets_, *soundDecoder_, clock_, stop); });
    }

private:
    // So a failure travels down the pipeline behind the pictures that came before it.
    static void PassFailureTo(auto& queue, auto work) {
        try {
            work();
        } catch (const std::exception& failure) {
            queue.Fail(failure.what());
        }
    }

    void Route(media::Packet packet, std::stop_token stop) {
        const AVStream* sound = soundDecoder_ ? demuxer_.Sound() : nullptr;
        if (!packet) {
            if (sound) soundPackets_.Push({}, stop);
            picturePackets_.Push({.time = demuxer_.Rewind()}, stop);
        } else if (packet->stream_index == demuxer_.Pictures().index) {
            picturePackets_.Push({std::move(packet)}, stop);
        } else if (sound && packet->stream_index == sound->index) {
            soundPackets_.Push({std::move(packet)}, stop);
        }
    }

    // The order of the members counts: the demuxer is built on the clip and the decoders on the
    // demuxer's streams, and they are torn down in reverse.
    const std::unique_ptr<ByteSource> clip_;
    media::Demuxer demuxer_{*clip_};
    PacketQueue picturePackets_{kPicturePackets};
    media::Decoder pictureDecoder_{demuxer_.Pictures()};
    FrameQueue frames_{kFrames};
    media::PictureConverter converter_{demuxer_.Pictures()};
    PacketQueue soundPackets_{kSoundPackets};
    std::optional<media::Decoder> soundDecoder_;
    media::PlaybackClock clock_;
};
}  // namespace

void RunPipeline(std::unique_ptr<ByteSource> clip, Outbox& outbox, Workers& workers,
                 std::stop_token stop) {
    // The bound jobs each hold a share of the pipeline, so it outlives this call if a stage is
    // still running. If building it throws, Prepared is not posted and no stage starts.
    const auto pipeline = std::make_shared<Pipeline>(std::move(clip));
    outbox.events.Post({PlaybackEvent::Prepared});
    const Job stages[] = {workers.Run(std::bind_front(&Pipeline::ReadPackets, pipeline)),
                          workers.Run(std::bind_front(&Pipeline::DecodePictures, pipeline)),
                          workers.Run(std::bind_front(&Pipeline::Sound, pipeline))};
    pipeline->ShowPictures(outbox, stop);
}

}  // namespace engine::video
