/*
 * Exercises JsonSettings on real files in a temporary folder. Values live in memory and reach the
 * disk through Save, Shutdown or the destructor, the last two covering changes that are still
 * pending. Tests therefore open a second object on the same path to see what was really written.
 * The later tests cover files that cannot be read, which are moved aside under a new name, and
 * saves that fail.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/backends/JsonSettings.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempFiles.h"

using namespace engine;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const std::string& text) {
    // The stream is a temporary, so the file is complete and closed when the statement ends.
    // Binary mode keeps the bytes exactly as given.
    std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

class JsonSettingsTest : public ::testing::Test {
protected:
    testkit::TempFiles temp;
    // Built from the temporary folder, which must stay declared above it.
    fs::path file = fs::path(temp.DataFolder()) / "settings.json";
};

TEST_F(JsonSettingsTest, AMissingKeyDiffersFromAStoredEmptyText) {
    {
        JsonSettings s(file);
        EXPECT_FALSE(s.HasKey("COD"));
        EXPECT_EQ(s.GetString("COD", "none"), "none");
        s.SetString("COD", "");
        EXPECT_TRUE(s.HasKey("COD"));
        EXPECT_EQ(s.GetString("COD", "none"), "");
        s.Save();
    }
    // The first object is gone by now, so this one can only know what is in the file.
    JsonSettings again(file);
    EXPECT_TRUE(again.HasKey("COD"));
    EXPECT_EQ(again.GetString("COD", "none"), "");
}

TEST_F(JsonSettingsTest, SaveAndReloadRoundTripsAndLeavesNoTemporaryFile) {
    // Mixes characters that JSON has to escape with a two-byte UTF-8 letter and plain punctuation.
    const std::string odd = "quote \" backslash \\ newline \n caf\xC3\xA9 [#|]";
    {
        JsonSettings s(file);
        s.SetString("COD", "3f8a");
        s.SetString("other", odd);
        s.Save();
        s.SetString("COD", "changed later");
        s.Save();
    }
    JsonSettings again(file);
    EXPECT_EQ(again.GetString("COD"), "changed later");
    EXPECT_EQ(again.GetString("other"), odd);
    // The second save replaces the file of the first, and nothing else may stay behind in the
    // folder.
    EXPECT_EQ(Names(temp.DataFolder()), std::vector<std::string>{"settings.json"});
}

TEST_F(JsonSettingsTest, ASetWithoutSaveIsOnlyOnDiskAfterAnOrderlyShutdown) {
    JsonSettings s(file);
    s.SetString("COD", "abc");
    EXPECT_FALSE(fs::exists(file));
    // A second object on the same path does not see the value, and as it changes nothing it writes
    // nothing when it goes.
    EXPECT_FALSE(JsonSettings(file).HasKey("COD"));

    s.Shutdown();
    EXPECT_EQ(JsonSettings(file).GetString("COD"), "abc");
}

TEST_F(JsonSettingsTest, TheDestructorSavesWhatIsPendingAndNothingElse) {
    { JsonSettings(file).GetString("COD"); }
    EXPECT_FALSE(fs::exists(file)) << "nothing changed, nothing written";
    {
        JsonSettings s(file);
        s.SetString("COD", "pending");
    }
    EXPECT_EQ(JsonSettings(file).GetString("COD"), "pending");
}

TEST_F(JsonSettingsTest, AnUnusableFileIsKeptAsideAndReported) {
    // In turn: a truncated object, valid JSON that is not an object, a value that is not text, and
    // an empty file.
    const std::string bad[] = {"{\"COD\": \"abc\"", "[\"COD\"]", "{\"COD\": 5}", ""};
    for (const auto& text : bad) {
        // Without this the next text would be put under a numbered name, because the plain one
        // would still be taken.
        fs::remove(file.string() + ".corrupt");
        Write(file, text);
        testkit::LogCapture logs;
        {
            JsonSettings s(file);
            EXPECT_FALSE(s.HasKey("COD")) << text;
            ASSERT_EQ(logs.Errors().size(), 1u) << text;
            EXPECT_THAT(logs.Errors()[0], HasSubstr(file.string() + ".corrupt"));
            s.SetString("COD", "new");
            s.Save();
        }
        EXPECT_EQ(testkit::ReadFile(file.string() + ".corrupt"), text);
        EXPECT_EQ(JsonSettings(file).GetString("COD"), "new");
        // Opening the rewritten file added no further error.
        EXPECT_EQ(logs.Errors().size(), 1u);
    }
}

TEST_F(JsonSettingsTest, AnEarlierCorruptFileIsNotOverwritten) {
    Write(file, "first bad");
    { JsonSettings s(file); }
    Write(file, "second bad");
    testkit::LogCapture logs;
    { JsonSettings s(file); }
    // The plain name is taken by the first file, so the second one gets ".1" and both stay
    // readable.
    EXPECT_EQ(testkit::ReadFile(file.string() + ".corrupt"), "first bad");
    EXPECT_EQ(testkit::ReadFile(file.string() + ".corrupt.1"), "second bad");
}

TEST_F(JsonSettingsTest, AFailedSaveThrowsAndKeepsTheValuesPending) {
    // A regular file sits where the parent folder should be, so the save cannot create anything
    // below it.
    fs::path blocked = fs::path(temp.DataFolder()) / "not-a-folder";
    Write(blocked, "a file where the folder should be");
    JsonSettings s(blocked / "settings.json");
    s.SetString("COD", "abc");
    EXPECT_THROW(s.Save(), std::runtime_error);
    EXPECT_EQ(s.GetString("COD"), "abc");
    // The failed save left the change marked as pending, so the shutdown tries again and fails in
    // the same way.
    EXPECT_THROW(s.Shutdown(), std::runtime_error) << "still pending";
    // The value is still pending when the settings object is destroyed, so the obstacle is cleared
    // before its destructor tries to save.
    fs::remove(blocked);
}

}  // namespace
