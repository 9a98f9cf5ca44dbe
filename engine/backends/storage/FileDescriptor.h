#pragma once

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace engine {

// Passes on what a system call returned; throws std::system_error when it failed.
template <class T>
T CheckCall(T result) {
    if (result < 0) throw std::system_error(errno, std::generic_category());
    return result;
}

// An open file, closed with this object.
class FileDescriptor {
public:
    // Takes what open() returned; throws std::system_error when that is a failure.
    explicit FileDescriptor(int opened) : fd_(CheckCall(opened)) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }

    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace engine
