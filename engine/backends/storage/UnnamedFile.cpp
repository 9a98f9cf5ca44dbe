/*
 * Gathers bytes in a file without a name, shows them through a memory map and can name them at the
 * end. Append adds what it writes to size_, and View maps just that many bytes. SaveAs links the
 * open file to the name or else copies it through View; linking flushes nothing, so Sync comes
 * first.
 */
#include "engine/backends/storage/UnnamedFile.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <cstdlib>
#include <string>

namespace engine {
namespace {

constexpr mode_t kOwnerOnly = 0600;

void WriteFully(const FileDescriptor& file, std::string_view bytes) {
    while (!bytes.empty())
        bytes.remove_prefix(
            CheckCall(TEMP_FAILURE_RETRY(::write(file.Get(), bytes.data(), bytes.size()))));
}

}  // namespace

FileDescriptor OpenUnnamed(const std::filesystem::path& folder) {
    const int opened = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kOwnerOnly);
    if (opened >= 0 || errno != EOPNOTSUPP) return FileDescriptor(opened);
    // Some file systems (NFS, FAT) make no file without a name.
    std::string name = folder / ".unnamed-XXXXXX";
    // mkostemp writes the chosen name into `name`, which unlink then removes; the open descriptor
    // keeps the file alive.
    FileDescriptor file(::mkostemp(name.data(), O_CLOEXEC));
    ::unlink(name.c_str());
    return file;
}

void UnnamedFile::Unmap::operator()(char* mapping) const { ::munmap(mapping, size); }

UnnamedFile::UnnamedFile(const std::filesystem::path& folder) : file_(OpenUnnamed(folder)) {}

void UnnamedFile::Append(std::string_view bytes) {
    WriteFully(file_, bytes);
    size_ += bytes.size();
}

std::string_view UnnamedFile::View() {
    // mmap refuses a length of 0.
    if (size_ == 0) return {};
    void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, file_.Get(), 0);
    if (mapped == MAP_FAILED) throw std::system_error(errno, std::generic_category());
    // Assigning unmaps the earlier mapping, so views returned before are invalid from here on.
    mapping_ = {static_cast<char*>(mapped), Unmap{size_}};
    return {mapping_.get(), size_};
}

void UnnamedFile::Sync() { CheckCall(::fsync(file_.Get())); }

void UnnamedFile::SaveAs(const std::filesystem::path& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
    // The /proc entry is a symbolic link, so without AT_SYMLINK_FOLLOW the link itself would be
    // the source.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    // Where the file cannot be given a name, a copy gets it.
    FileDescriptor copy(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly));
    WriteFully(copy, View());
    CheckCall(::fsync(copy.Get()));
}

}  // namespace engine
