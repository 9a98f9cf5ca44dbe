/*
 * Opens JsonSettings on a file in a temporary folder, changes values, and reads them back through
 * a second object on the same path, so that what the second one sees has come from the disk. The
 * first object often lives in an inner scope, because its destructor saves too. Other tests put
 * unusable content at the path first and check the error log, the copy kept with the ending
 * .corrupt, and whether a later Save goes through or throws.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/backends/storage/JsonSettings.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempFiles.h"

using namespace engine;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as given. The unnamed stream is closed at the end of the statement,
// so the file is complete on return.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class JsonSettingsTest : public ::testing::Test {
protected:
    testkit::TempFiles temp;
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
    JsonSettings again(file);
    EXPECT_TRUE(again.HasKey("COD"));
    EXPECT_EQ(again.GetString("COD", "none"), "");
}

TEST_F(JsonSettingsTest, SaveAndReloadRoundTripsAndLeavesNoTemporaryFile) {
    const std::string odd = "quote \" backslash \\ newline \n caf\xC3\xA9 [#|]";
    {
        JsonSettings s(file);
        s.SetString("COD", "3f8a");
        s.SetString("other", odd);
        s.Save();
        // The second Save has to replace a file that is already there, and the folder listing
        // below shows that no helper file stays behind.
        s.SetString("COD", "changed later");
        s.Save();
    }
    JsonSettings again(file);
    EXPECT_EQ(again.GetString("COD"), "changed later");
    EXPECT_EQ(again.GetString("other"), odd);
    EXPECT_EQ(testkit::NamesIn(temp.DataFolder()), std::vector<std::string>{"settings.json"});
}

TEST_F(JsonSettingsTest, ASetWithoutSaveIsOnlyOnDiskAfterAnOrderlyShutdown) {
    JsonSettings s(file);
    s.SetString("COD", "abc");
    EXPECT_FALSE(fs::exists(file));
    // This second object has nothing pending when it goes, so it does not create the file itself.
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
    // In turn: an object cut short, a list at the top, a number for a value, and no content at
    // all.
    const std::string bad[] = {"{\"COD\": \"abc\"", "[\"COD\"]", "{\"COD\": 5}", ""};
    for (const auto& text : bad) {
        // A .corrupt file from the round before would send this one to .corrupt.1, and the
        // comparison below would read the wrong text.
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
        EXPECT_EQ(logs.Errors().size(), 1u);
    }
}

TEST_F(JsonSettingsTest, AnEarlierCorruptFileIsNotOverwritten) {
    Write(file, "first bad");
    { JsonSettings s(file); }
    Write(file, "second bad");
    testkit::LogCapture logs;
    { JsonSettings s(file); }
    EXPECT_EQ(testkit::ReadFile(file.string() + ".corrupt"), "first bad");
    EXPECT_EQ(testkit::ReadFile(file.string() + ".corrupt.1"), "second bad");
}

TEST_F(JsonSettingsTest, AFailedSaveThrowsAndKeepsTheValuesPending) {
    fs::path blocked = fs::path(temp.DataFolder()) / "not-a-folder";
    Write(blocked, "a file where the folder should be");
    JsonSettings s(blocked / "settings.json");
    s.SetString("COD", "abc");
    EXPECT_THROW(s.Save(), std::runtime_error);
    EXPECT_EQ(s.GetString("COD"), "abc");
    // The failed Save left the value pending, so the shutdown tries again and meets the same
    // obstacle.
    EXPECT_THROW(s.Shutdown(), std::runtime_error) << "still pending";
    // The obstacle goes before s does, because the destructor saves what is pending.
    fs::remove(blocked);
}

TEST_F(JsonSettingsTest, ValuesThatAreNotUtf8RoundTripByteForByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    // A lone Latin-1 byte, all 256 byte values including zero, proper UTF-8, an overlong form and
    // a surrogate half. Of these just the third is valid UTF-8.
    const std::string cases[] = {"caf\xE9", all, "caf\xC3\xA9", "\xC0\xAF", "\xED\xA0\x80"};
    {
        JsonSettings s(file);
        for (std::size_t i = 0; i < std::size(cases); ++i)
            s.SetString("k" + std::to_string(i), cases[i]);
        s.Save();
    }
    JsonSettings again(file);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(again.GetString("k" + std::to_string(i)), cases[i]) << i;
    // UTF-8 stays a JSON text, so older files and readers still see it.
    EXPECT_THAT(testkit::ReadFile(file), HasSubstr("\"k2\": \"caf\xC3\xA9\""));
}

TEST_F(JsonSettingsTest, ByteArraysLoadAndOthersAreRefused) {
    // The four numbers are the bytes of "caf" and 0xE9. The empty list is a stored empty text, so
    // the default is not used for it.
    Write(file, "{\"a\": [99, 97, 102, 233], \"b\": []}");
    {
        JsonSettings s(file);
        EXPECT_EQ(s.GetString("a"), "caf\xE9");
        EXPECT_TRUE(s.HasKey("b"));
        EXPECT_EQ(s.GetString("b", "none"), "");
    }
    // 256 and -1 lie just outside what a byte holds, and a text is no number.
    for (const char* bad : {"{\"a\": [256]}", "{\"a\": [-1]}", "{\"a\": [\"x\"]}"}) {
        fs::remove(file.string() + ".corrupt");
        Write(file, bad);
        testkit::LogCapture logs;
        JsonSettings s(file);
        EXPECT_FALSE(s.HasKey("a")) << bad;
        EXPECT_EQ(testkit::ReadFile(file.string() + ".corrupt"), bad);
    }
}

// The name has 245 + 5 = 250 characters and would have 258 with the ending, where common file
// systems stop at 255. With no way to keep the bad content elsewhere, Save has to throw rather
// than replace it.
TEST_F(JsonSettingsTest, ABadFileThatCannotBeMovedAsideIsNeverOverwritten) {
    // ".corrupt" makes this name longer than a folder entry may be.
    fs::path longName = fs::path(temp.DataFolder()) / (std::string(245, 's') + ".json");
    Write(longName, "not json");
    testkit::LogCapture logs;
    JsonSettings s(longName);
    ASSERT_EQ(logs.Errors().size(), 1u);
    EXPECT_THAT(logs.Errors()[0], HasSubstr("could not move it aside"));

    s.SetString("COD", "abc");
    EXPECT_THROW(s.Save(), std::runtime_error);
    EXPECT_EQ(logs.Errors().size(), 1u) << "whoever catches the failure reports it";
    EXPECT_EQ(testkit::ReadFile(longName), "not json");
    EXPECT_EQ(s.GetString("COD"), "abc");
    fs::remove(longName);
}

TEST_F(JsonSettingsTest, AFileThatCannotBeReadIsReportedAndLeftInPlace) {
    // Reading a folder fails (EISDIR), whoever runs the test.
    fs::create_directory(file);
    testkit::LogCapture logs;
    {
        JsonSettings s(file);
        ASSERT_EQ(logs.Errors().size(), 1u);
        EXPECT_THAT(logs.Errors()[0], HasSubstr("cannot be read"));
        s.SetString("COD", "abc");
        EXPECT_THROW(s.Save(), std::runtime_error);
        EXPECT_TRUE(fs::is_directory(file));
        EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));

        // Once it is gone, the values are written.
        fs::remove(file);
        // The value set before the refused Save is still pending and is written without being set
        // again.
        s.Save();
    }
    EXPECT_EQ(JsonSettings(file).GetString("COD"), "abc");
}

}  // namespace
