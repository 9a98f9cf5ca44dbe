#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/backends/storage/DiskFiles.h"
#include "engine/testing/TempFiles.h"

using namespace engine;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class DiskFilesTest : public ::testing::Test {
protected:
    testkit::TempFiles temp;
    fs::path root = temp.DataFolder();
};

TEST_F(DiskFilesTest, TheDataFolderIsCreatedWithItsParentsOnFirstUse) {
    DiskFiles files(root / "a" / "b" / "pagina/");
    EXPECT_FALSE(fs::exists(root / "a"));
    EXPECT_EQ(files.DataFolder(), (root / "a" / "b" / "pagina").string());
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "pagina"));

    std::ofstream(root / "file") << "x";
    DiskFiles blocked(root / "file" / "pagina");
    EXPECT_THROW(blocked.DataFolder(), std::runtime_error);
}

TEST_F(DiskFilesTest, WriteAllReplacesTheWholeFile) {
    DiskFiles files(root / "data");
    auto path = files.DataFolder() + "/Resources";
    files.WriteAll(path, Bytes("a first, longer clip"));
    files.WriteAll(path, Bytes("second"));
    EXPECT_EQ(testkit::ReadFile(path), "second");
    EXPECT_EQ(Names(root / "data"), std::vector<std::string>{"Resources"});
}

TEST_F(DiskFilesTest, AFailedWriteThrowsAndLeavesNoTemporaryFile) {
    DiskFiles files(root / "data");
    auto folder = fs::path(files.DataFolder());
    fs::create_directory(folder / "Resources");
    struct Case {
        fs::path path;
    } cases[] = {{folder / "missing" / "Resources"}, {folder / "Resources"}};
    for (const auto& c : cases) {
        try {
            files.WriteAll(c.path.string(), Bytes("clip"));
            ADD_FAILURE() << "no failure for " << c.path;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.path.string()));
        }
    }
    EXPECT_TRUE(fs::is_directory(folder / "Resources"));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"Resources"});
}

TEST_F(DiskFilesTest, AWriteThatFailsMidwayKeepsTheOldFile) {
    // The real files and the test double promise the same.
    DiskFiles disk(root / "data");
    testkit::TempFiles other;
    Files* all[] = {&disk, &other};
    for (Files* files : all) {
        auto folder = files->DataFolder();
        auto path = folder + "/Resources";
        files->WriteAll(path, Bytes("the old clip"));

        // A file size limit makes the write stop part of the way through.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        bool threw = false;
        try {
            files->WriteAll(path, std::vector<std::uint8_t>(100000, 'x'));
        } catch (const std::runtime_error& e) {
            threw = true;
            EXPECT_THAT(e.what(), HasSubstr(path));
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_TRUE(threw) << folder;
        EXPECT_EQ(testkit::ReadFile(path), "the old clip") << folder;
        EXPECT_EQ(Names(folder), std::vector<std::string>{"Resources"}) << folder;
    }
}

TEST(DefaultDataFolder, FollowsXdgThenHome) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string folder;
    } cases[] = {
        {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/u"}}, "/x/data/pagina"},
        {{{"HOME", "/home/u"}}, "/home/u/.local/share/pagina"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.local/share/pagina"},
        // A relative XDG path is not to be used.
        {{{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/u"}}, "/home/u/.local/share/pagina"},
    };
    for (const auto& c : cases) {
        auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(DefaultDataFolder(env).string(), c.folder);
    }
}

}  // namespace
