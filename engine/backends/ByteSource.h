#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace engine {

// The bytes of a clip, readable at any place.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // At least one byte, or none past the end. May wait; throws when it fails.
    virtual std::size_t Read(std::int64_t offset, std::span<std::uint8_t> into) = 0;
    // Nothing while it is not known.
    virtual std::optional<std::int64_t> Size() const = 0;
};

}  // namespace engine
