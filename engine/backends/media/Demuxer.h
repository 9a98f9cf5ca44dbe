#pragma once

#include <exception>
#include <map>
#include <optional>
#include <string>

#include "engine/backends/ByteSource.h"
#include "engine/backends/media/Handles.h"

namespace engine::media {

// Reads a clip or a capture device, packet by packet. A clip is
// outside input: only plain containers are read, and nothing in one can make
// the library open a file or an address. Failures are thrown as plain sentences.
class Demuxer {
public:
    using Options = std::map<std::string, std::string>;

    explicit Demuxer(ByteSource& clip);
    // A device's failures are thrown as std::system_error.
    Demuxer(const AVInputFormat& driver, const std::string& device, const Options& options);
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;

    const AVStream& Pictures() const { return *pictures_; }
    // Null when there is none.
    const AVStream* Sound() const { return sound_; }

    // The next packet of any stream. Null at the clip's end, or while the
    // device has nothing new: a device is never waited for.
    Packet Read();
    // Begins another pass through the clip, with new streams. Times run on:
    // gives the one at which the last pass ends and this one starts.
    double Rewind();

private:
    static int ReadBytes(void* self, std::uint8_t* into, int size);
    static std::int64_t SeekBytes(void* self, std::int64_t offset, int whence);
    static void FreeIo(AVIOContext** io);

    void OpenClip();
    void Open(AVFormatContext* format, const AVInputFormat* driver, const std::string& name,
              const Options& options);
    void ChooseStreams();
    void Retime(AVPacket& packet);
    bool EndedEarly() const;
    [[noreturn]] void Fail(int code, const char* otherwise) const;

    ByteSource* clip_ = nullptr;
    std::int64_t offset_ = 0;
    std::exception_ptr clipFailure_;  // it can't be thrown through the library
    Handle<AVIOContext, FreeIo> io_;
    Handle<AVFormatContext, avformat_close_input> format_;
    const AVStream* pictures_ = nullptr;
    const AVStream* sound_ = nullptr;

    double passStart_ = 0;
    // In the container's own seconds.
    std::optional<double> first_;
    double end_ = 0;
};

}  // namespace engine::media
