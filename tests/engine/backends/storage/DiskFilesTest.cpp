/*
 * Checks how the data folder's path is formed, by plain comparison of paths: trailing slashes are
 * dropped, and the default is taken from environment variables that each case supplies itself.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/backends/storage/DiskFiles.h"

using namespace engine;

namespace {

TEST(DiskFiles, TheDataFolderHasNoTrailingSlash) {
    EXPECT_EQ(DiskFiles("/data/pagina//").DataFolder(), "/data/pagina");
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
        // Like getenv, gives null for a variable that isn't set, which differs from one set to an
        // empty text; both must lead to HOME. The pointers stay valid because `cases` outlives the
        // call.
        auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(DefaultDataFolder(env).string(), c.folder);
    }
}

}  // namespace
