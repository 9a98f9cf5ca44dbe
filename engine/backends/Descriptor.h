#pragma once

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {

// An open file descriptor, closed with this object.
class Descriptor {
public:
    // Takes what open() or its like gave; throws std::system_error when that failed.
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {
        if (descriptor < 0) throw std::system_error(errno, std::generic_category());
    }
    ~Descriptor() { ::close(descriptor_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace engine
