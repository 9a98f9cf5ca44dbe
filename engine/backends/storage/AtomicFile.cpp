#include "engine/backends/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>

#include <stdexcept>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Only a file with a name can replace another, so the content bears one for a
// moment. It is always the same name: what a kill in that moment leaves behind
// goes with the next save.
void Replace(const fs::path& path, UnnamedFile& content) {
    const fs::path staged = path.parent_path() / ("." + path.filename().string() + ".new");
    ::unlink(staged.c_str());
    try {
        content.SaveAs(staged);
        fs::rename(staged, path);
    } catch (...) {
        ::unlink(staged.c_str());
        throw;
    }
}

}  // namespace

void AtomicFile::Append(std::string_view bytes) try {
    Content().Append(bytes);
} catch (const std::system_error& failure) {
    Fail(failure);
}

void AtomicFile::Commit() try {
    Content().Sync();
    const FileDescriptor folder(::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Writers share the staging name, so they take turns.
    TEMP_FAILURE_RETRY(::flock(folder.Get(), LOCK_EX));
    Replace(path_, Content());
    // Makes the new name last too. Not every file system can, and the file is in place anyway.
    ::fsync(folder.Get());
} catch (const std::system_error& failure) {
    Fail(failure);
}

fs::path AtomicFile::Folder() const { return fs::absolute(path_).parent_path(); }

UnnamedFile& AtomicFile::Content() {
    if (!content_) {
        fs::create_directories(Folder());
        content_.emplace(Folder());
    }
    return *content_;
}

void AtomicFile::Fail(const std::system_error& failure) const {
    throw std::runtime_error("the file " + path_.string() +
                             " cannot be written: " + failure.code().message());
}

}  // namespace engine
