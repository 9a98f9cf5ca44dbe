/*
 * Writes files through AtomicFile and checks, after success, failure and a kill, that the target
 * holds either its old content or the whole new one. The fixture saves an old clip first, so each
 * test replaces an existing file, and the folder's listing is checked for leftovers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "engine/backends/storage/AtomicFile.h"
#include "engine/testing/FullDisk.h"
#include "engine/testing/TempFiles.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using ::testing::ThrowsMessage;
using testkit::NamesIn;
using testkit::ReadFile;

void Save(const fs::path& path, std::string_view bytes) {
    AtomicFile file(path);
    file.Append(bytes);
    file.Commit();
}

class AtomicFileTest : public ::testing::Test {
protected:
    // The members are ready before this body runs, although they are declared below it; `folder`
    // needs `temp` and `path` needs `folder`, so their order must stay. The folders don't exist
    // yet, so this also shows that saving creates them.
    AtomicFileTest() { Save(path, "the old clip"); }

    testkit::TempFiles temp;
    fs::path folder = fs::path(temp.DataFolder()) / "made" / "on demand";
    fs::path path = folder / "Resources";
};

TEST_F(AtomicFileTest, NothingShowsBeforeTheCommitAndEverythingAfter) {
    AtomicFile file(path);
    file.Append("a new ");
    file.Append("one");
    EXPECT_EQ(ReadFile(path), "the old clip");
    file.Commit();
    EXPECT_EQ(ReadFile(path), "a new one");

    // A commit without any bytes is a valid save: it replaces the file with an empty one.
    AtomicFile(path).Commit();
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_THAT(NamesIn(folder), ElementsAre("Resources"));
}

TEST_F(AtomicFileTest, AFailureNamesTheFileAndChangesNothing) {
    fs::create_directory(folder / "folder");
    const struct {
        fs::path path;
        // The first case needs more than the 4096 bytes that the disk takes, the second has a file
        // where a folder should be, and the third would replace a folder.
        std::size_t size;
    } cases[] = {{path, 100'000}, {path / "below a file", 1}, {folder / "folder", 1}};
    for (const auto& c : cases) {
        auto save = [&] {
            // The limit ends with the lambda, so the checks after it run on a normal disk.
            const testkit::FullDisk disk(4096);
            Save(c.path, std::string(c.size, 'x'));
        };
        EXPECT_THAT(save, ThrowsMessage<std::runtime_error>(
                              StartsWith("the file " + c.path.string() + " cannot be written: ")));
        EXPECT_EQ(ReadFile(path), "the old clip");
        EXPECT_THAT(NamesIn(folder), ElementsAre("Resources", "folder"));
    }
}

TEST_F(AtomicFileTest, KillsLeaveNothingToPileUp) {
    // The kill happens in a child process and can't be caught, so no destructor gets to clean up
    // there.
    EXPECT_EXIT(
        {
            AtomicFile file(path);
            file.Append("half a clip");
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadFile(path), "the old clip");
    EXPECT_THAT(NamesIn(folder), ElementsAre("Resources"));

    // A kill at this moment can leave the new file under its temporary name; the next save must
    // get past it and leave nothing behind.
    std::ofstream(folder / ".Resources.new") << "killed just before the rename";
    Save(path, "the next clip");
    EXPECT_EQ(ReadFile(path), "the next clip");
    EXPECT_THAT(NamesIn(folder), ElementsAre("Resources"));
}

}  // namespace
}  // namespace engine
