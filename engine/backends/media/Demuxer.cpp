/*
 * Reads packets from a clip or a capture device through FFmpeg and puts them on one time line that
 * runs on over repeated passes. The library fetches a clip's bytes through ReadBytes and
 * SeekBytes; an exception from reading must not cross its C code, so it is stored in clipFailure_
 * and thrown again once the library has returned. Read restamps each packet and notes where the
 * pass begins and ends, and Rewind uses that span to place the next pass.
 */
#include "engine/backends/media/Demuxer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace engine::media {

namespace {
// These describe their streams in a header, so nothing has to be decoded to open one.
constexpr char kContainers[] = "mov,matroska,avi";
constexpr int kIoBufferSize = 64 * 1024;
// For a container that does not tell how long a picture stays.
constexpr double kUsualPictureSeconds = 1.0 / 30;
// An intact clip may end this much before the length it declares.
constexpr double kLengthTolerance = 0.5;
// Keeps sums of absurd times within the range of their integers.
constexpr double kLatestSeconds = 1e9;

constexpr char kCutOff[] = "the clip is cut off";

AVFormatContext* NewFormat() {
    static std::once_flag silenced;
    std::call_once(silenced, av_log_set_level, AV_LOG_QUIET);
    return Allocated(avformat_alloc_context());
}

// Cover art is stored as a video stream too and could otherwise be chosen as the film.
bool IsMovingPicture(const AVStream* stream) {
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

bool IsPlayableSound(const AVStream* stream) {
    return stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
           avcodec_find_decoder(stream->codecpar->codec_id) != nullptr;
}
}  // namespace

Demuxer::Demuxer(ByteSource& clip) : clip_(&clip) { OpenClip(); }

Demuxer::Demuxer(const AVInputFormat& driver, const std::string& device, const Options& options) {
    AVFormatContext* format = NewFormat();
    // Makes Read return null while the device has no picture ready, instead of waiting for one.
    format->flags |= AVFMT_FLAG_NONBLOCK;
    Open(format, &driver, device, options);
}

void Demuxer::OpenClip() {
    // The old format reads through io_, so it has to go before io_ is replaced.
    format_.reset();
    offset_ = 0;
    auto* buffer = static_cast<std::uint8_t*>(Allocated(av_malloc(kIoBufferSize)));
    io_.reset(Allocated(
        avio_alloc_context(buffer, kIoBufferSize, 0, this, ReadBytes, nullptr, SeekBytes)));
    AVFormatContext* format = NewFormat();
    format->pb = io_.get();
    // The name is empty because the bytes come through `pb`. The whitelists admit only the
    // containers above and keep the library from opening anything else by name.
    Open(format, nullptr, "", {{"format_whitelist", kContainers}, {"protocol_whitelist", "none"}});
}

void Demuxer::Open(AVFormatContext* format, const AVInputFormat* driver, const std::string& name,
                   const Options& options) {
    AVDictionary* dictionary = nullptr;
    for (const auto& [key, value] : options)
        av_dict_set(&dictionary, key.c_str(), value.c_str(), 0);
    // On failure this call frees `format` itself, so format_ may take ownership only afterwards.
    const int code = avformat_open_input(&format, name.c_str(), driver, &dictionary);
    av_dict_free(&dictionary);
    format_.reset(format);  // null after a failure
    // clipFailure_ is tested even when the code is good, since the library can open a clip in
    // spite of a failed read.
    if (code < 0 || clipFailure_)
        Fail(code, "the clip is not a complete MP4, WebM, Matroska or AVI video");
    ChooseStreams();
}

void Demuxer::ChooseStreams() {
    const std::span streams(format_->streams, format_->nb_streams);
    const auto pictures = std::ranges::find_if(streams, IsMovingPicture);
    if (pictures == streams.end()) throw std::runtime_error("the clip holds no pictures");
    pictures_ = *pictures;
    const auto sound = std::ranges::find_if(streams, IsPlayableSound);
    sound_ = sound != streams.end() ? *sound : nullptr;
}

Packet Demuxer::Read() {
    Packet packet(Allocated(av_packet_alloc()));
    const int code = av_read_frame(format_.get(), packet.get());
    // Comes before the tests of `code`, because the library may report a failed read as an
    // ordinary end.
    if (clipFailure_) std::rethrow_exception(clipFailure_);
    // Null has two meanings: nothing yet from a device, or the end of the pass from a clip.
    if (code == AVERROR(EAGAIN) && !clip_) return nullptr;
    if (code == AVERROR_EOF && clip_ && !EndedEarly()) return nullptr;
    // Once the bytes have run out, the trouble is put down to a cut and not to damage.
    if (code < 0 || (clip_ && (packet->flags & AV_PKT_FLAG_CORRUPT)))
        Fail(code, io_ && io_->eof_reached ? kCutOff : "the clip is damaged");
    Retime(*packet);
    return packet;
}

// Opening anew, unlike seeking, gives the very same packets again in every container.
double Demuxer::Rewind() {
    // A pass whose times run from 2 s to 12 s moves the start on by 10 s. The minimum keeps time
    // advancing even when a pass has no measurable length.
    passStart_ += std::max(end_ - first_.value_or(0), kUsualPictureSeconds);
    first_.reset();
    end_ = 0;
    OpenClip();
    return passStart_;
}

void Demuxer::Retime(AVPacket& packet) {
    const AVStream* stream = format_->streams[packet.stream_index];
    const double tick = av_q2d(stream->time_base);
    // Without a display time the decoding time serves; without either, the packet is taken to
    // follow the end reached so far.
    const std::int64_t stamp = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    const double time = stamp != AV_NOPTS_VALUE ? double(stamp) * tick : end_;
    double length = double(packet.duration) * tick;
    if (length <= 0 && stream == pictures_) length = kUsualPictureSeconds;

    // What lies before zero, or was trimmed away, only warms up the decoder.
    if (!first_) first_ = std::max(time, 0.0);
    // Packets come in decoding order, so one shown earlier may arrive later and must not pull the
    // end back.
    if (!(packet.flags & AV_PKT_FLAG_DISCARD)) end_ = std::max(end_, time + length);

    for (std::int64_t* field : {&packet.pts, &packet.dts}) {
        if (*field == AV_NOPTS_VALUE) continue;
        // With passStart_ at 10, first_ at 2 and a stamp worth 2.5 s, the result is 10.5 s, stored
        // as 10500000 microseconds.
        const double seconds = passStart_ + double(*field) * tick - *first_;
        *field = std::llround(std::clamp(seconds, -kLatestSeconds, kLatestSeconds) * AV_TIME_BASE);
    }
    // The old duration was counted in the stream's ticks, which no longer match the new stamps; 0
    // means unknown.
    packet.duration = 0;
}

// The library takes a cut between two packets for the end.
bool Demuxer::EndedEarly() const {
    const double declared = pictures_->duration != AV_NOPTS_VALUE
                                ? double(pictures_->duration) * av_q2d(pictures_->time_base)
                                : ToSeconds(format_->duration);  // far below zero when unknown
    // For a declared 60 s, an end at 59.6 s passes and one at 59.4 s counts as cut off.
    return end_ < declared - kLengthTolerance;
}

// The clip's own exception goes first, as it tells more than the library's code. For a device the
// code is turned back into an errno value, from which CaptureDevice words its message.
void Demuxer::Fail(int code, const char* otherwise) const {
    if (clipFailure_) std::rethrow_exception(clipFailure_);
    if (!clip_) throw std::system_error(AVUNERROR(code), std::generic_category());
    throw std::runtime_error(otherwise);
}

int Demuxer::ReadBytes(void* self, std::uint8_t* into, int size) {
    auto& demuxer = *static_cast<Demuxer*>(self);
    // The library may call again after an error; the source is then left alone and the first
    // exception is kept.
    if (demuxer.clipFailure_) return AVERROR_EXIT;
    try {
        const std::size_t count = demuxer.clip_->Read(demuxer.offset_, {into, std::size_t(size)});
        demuxer.offset_ += std::int64_t(count);
        // The library expects its own end code here, not a count of 0.
        return count > 0 ? int(count) : AVERROR_EOF;
    } catch (...) {
        demuxer.clipFailure_ = std::current_exception();
        return AVERROR_EXIT;
    }
}

std::int64_t Demuxer::SeekBytes(void* self, std::int64_t offset, int whence) {
    auto& demuxer = *static_cast<Demuxer*>(self);
    // This is a question about the total size, not a move, so the offset stays.
    if (whence == AVSEEK_SIZE) return demuxer.clip_->Size().value_or(AVERROR(ENOSYS));
    if (whence != SEEK_SET || offset < 0) return AVERROR(EINVAL);
    return demuxer.offset_ = offset;
}

void Demuxer::FreeIo(AVIOContext** io) {
    // The library may have swapped the buffer it was given, so the one now in the context is
    // freed; avio_context_free does not do that.
    av_free((*io)->buffer);
    avio_context_free(io);
}

}  // namespace engine::media
