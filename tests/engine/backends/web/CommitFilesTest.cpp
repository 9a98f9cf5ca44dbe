/*
 * Writes downloads into atomic files, commits them as one batch and checks what is on the disk and
 * which result each download carries.
 */
#include <gtest/gtest.h>

#include "engine/backends/web/CommitFiles.h"
#include "engine/testing/TempFiles.h"

namespace engine {
namespace {

class CommitFilesTest : public ::testing::Test {
protected:
    Download& Arrive(const std::string& path, std::string_view bytes) {
        AtomicFile file(path);
        file.Append(bytes);
        // The list keeps the order of arrival, which decides whose body wins when paths repeat.
        return *arrived.emplace_back(
            new Download{{.file = path}, {}, {}, 0, std::move(file), {WebResult::Success}});
    }

    testkit::TempFiles temp;
    const std::string clip = temp.DataFolder() + "/clip", other = temp.DataFolder() + "/other";
    std::vector<std::shared_ptr<Download>> arrived;
};

TEST_F(CommitFilesTest, EachFileHoldsTheLastBodyThatIsStillWanted) {
    std::stop_source cancel;
    Arrive(other, "another file");
    Arrive(clip, "first");
    Arrive(clip, "second");
    Arrive(clip, "cancelled").cancelled = cancel.get_token();
    // The token shares its state with the source, so a stop requested now still reaches the
    // download.
    cancel.request_stop();

    CommitFiles(arrived);
    EXPECT_EQ(testkit::ReadFile(clip), "second");
    EXPECT_EQ(testkit::ReadFile(other), "another file");
    for (const auto& download : arrived) EXPECT_EQ(download->answer.result, WebResult::Success);
}

TEST_F(CommitFilesTest, NoneSucceedsWithALaterOneThatFailed) {
    Arrive(clip, "first");
    Arrive(clip, "second");
    // A directory in the target's place makes the last commit fail, and the earlier download,
    // whose body was replaced, must report the same error.
    std::filesystem::create_directory(clip);

    CommitFiles(arrived);
    for (const auto& download : arrived) EXPECT_EQ(download->answer.result, WebResult::WriteError);
}

}  // namespace
}  // namespace engine
