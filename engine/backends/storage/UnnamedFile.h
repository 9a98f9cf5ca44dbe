#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/backends/storage/FileDescriptor.h"

namespace engine {

// The bare file behind an UnnamedFile, for those who write it at any place.
FileDescriptor OpenUnnamed(const std::filesystem::path& folder);

// A file that no folder lists, so it goes with this object or with the
// process, however that ends. Every failure is a std::system_error.
class UnnamedFile {
public:
    // An empty file on the disk that holds `folder`.
    explicit UnnamedFile(const std::filesystem::path& folder);

    void Append(std::string_view bytes);
    // The content, mapped into memory until the next call.
    std::string_view View();
    // Waits until the content is on the disk.
    void Sync();
    // Gives the synced content a name that is still free.
    void SaveAs(const std::filesystem::path& name);

private:
    struct Unmap {
        std::size_t size;
        void operator()(char* mapping) const;
    };

    FileDescriptor file_;
    std::size_t size_ = 0;
    std::unique_ptr<char, Unmap> mapping_{nullptr, Unmap{0}};
};

}  // namespace engine
