#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/backends/storage/UnnamedFile.h"
#include "engine/backends/web/Budget.h"

namespace engine {

// Gathers the body of an answer: in memory while the budget that all bodies
// share has room for it, and in a temporary file from then on.
class BodyBuffer {
public:
    explicit BodyBuffer(Budget memory) : memory_(std::move(memory)) {}

    // Throws std::runtime_error when there is no room on the disk either.
    void Append(std::string_view bytes);
    // All that was appended, until the next call.
    std::string_view View();

private:
    bool Reserve(std::size_t size);
    void MoveToDisk();

    Budget memory_;
    Budget::Share reserved_;
    std::vector<char> inMemory_;
    std::optional<UnnamedFile> onDisk_;
};

}  // namespace engine
