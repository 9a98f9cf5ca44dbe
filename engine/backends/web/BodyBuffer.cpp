/*
 * Grows a byte vector against a shared budget and, once a share is refused, copies everything to a
 * temporary file. That move is one way: from then on appends and views use the file alone.
 */
#include "engine/backends/web/BodyBuffer.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void BodyBuffer::Append(std::string_view bytes) try {
    if (!onDisk_ && !Reserve(inMemory_.size() + bytes.size())) MoveToDisk();
    if (onDisk_)
        onDisk_->Append(bytes);
    else
        inMemory_.insert(inMemory_.end(), bytes.begin(), bytes.end());
} catch (const std::system_error& failure) {
    throw std::runtime_error("the answer cannot be kept in the temporary folder: " +
                             failure.code().message());
}

std::string_view BodyBuffer::View() {
    return onDisk_ ? onDisk_->View() : std::string_view(inMemory_.data(), inMemory_.size());
}

bool BodyBuffer::Reserve(std::size_t size) {
    if (size <= inMemory_.capacity()) return true;
    const std::size_t capacity = std::max(size, 2 * inMemory_.capacity());
    // The old share is still held here, just as the old block is while reserve copies: growing
    // from 100 to 200 bytes needs 300 in all.
    Budget::Share larger = memory_.TryTake(capacity);
    if (!larger) return false;
    inMemory_.reserve(capacity);
    reserved_ = std::move(larger);
    return true;
}

void BodyBuffer::MoveToDisk() {
    UnnamedFile file(std::filesystem::temp_directory_path());
    // View still reads the memory here, because onDisk_ is set only after this copy has succeeded.
    file.Append(View());
    onDisk_.emplace(std::move(file));
    inMemory_ = std::vector<char>();
    reserved_.reset();
}

}  // namespace engine
