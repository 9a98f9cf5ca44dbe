/*
 * Tests which source each setting is taken from and which settings keep the app from starting. The
 * fixture gives every test a temporary home folder and hands LoadConfig a lookup into its own map
 * instead of the process environment. Tests write files or variables, call Load and read the
 * Config or the captured log; the last one passes the result on to CheckConfig and reads the error
 * it throws.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/Config.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempFiles.h"

using namespace app;
using namespace engine;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

class ConfigTest : public ::testing::Test {
protected:
    ConfigTest() {
        env["HOME"] = temp.DataFolder() + "/home";
        // The folder is made but no config.json is put in it, so a test that writes none runs with
        // the default file missing.
        fs::create_directories(fs::path(temp.DataFolder()) / "home/.config/pagina");
    }

    Config Load(std::vector<std::string> args) {
        // The program's name takes the first place, as in main. It must go in before the pointers
        // are taken, because inserting moves the strings.
        args.insert(args.begin(), "pagina");
        // These pointers lead into args, which this function holds by value, so they stay good
        // until LoadConfig has returned.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        auto lookup = [this](const char* name) -> const char* {
            auto it = env.find(name);
            // An unset variable gives null, as getenv does, which differs from one set to an empty
            // text.
            return it == env.end() ? nullptr : it->second.c_str();
        };
        return LoadConfig(int(argv.size()), argv.data(), lookup).value();
    }

    void WriteFile(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    std::string Home() { return env["HOME"]; }

    testkit::TempFiles temp;
    std::map<std::string, std::string> env;
};

TEST_F(ConfigTest, DefaultsResolveNowhere) {
    // Set up before the load, so that it catches whatever the load logs.
    testkit::LogCapture logs;
    auto c = Load({});
    EXPECT_EQ(c.firstServer, "https://content.pagina.invalid/");
    EXPECT_EQ(c.secondServer, "https://content.pagina.invalid/PG/");
    EXPECT_EQ(c.dataFolder, Home() + "/.local/share/pagina");
    EXPECT_EQ(c.configFile, Home() + "/.config/pagina/config.json");
    EXPECT_TRUE(logs.Lines().empty()) << "a missing default file is no fault";
}

TEST_F(ConfigTest, FileThenEnvironmentThenCommandLine) {
    WriteFile(Home() + "/.config/pagina/config.json",
              R"({"firstServer": "https://file/", "secondServer": "https://file/PG/",
                  "dataFolder": "/file/data"})");
    // The cases lay the environment and then the command line over the same file. A source
    // replaces only what it names: in the second case the second server still comes from the file.
    // In the last case an option is given twice and the later one wins.
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        std::string first, second, data;
    } cases[] = {
        {{}, {}, "https://file/", "https://file/PG/", "/file/data"},
        {{{"PAGINA_FIRST_SERVER", "https://env/"}, {"PAGINA_DATA_FOLDER", "/env/data"}},
         {},
         "https://env/",
         "https://file/PG/",
         "/env/data"},
        {{{"PAGINA_FIRST_SERVER", "https://env/"}, {"PAGINA_SECOND_SERVER", "https://env/PG/"}},
         {"--second-server=https://cli/PG/", "--data-folder=/cli/data"},
         "https://env/",
         "https://cli/PG/",
         "/cli/data"},
        {{},
         {"--first-server=https://a/", "--first-server=https://b/"},
         "https://b/",
         "https://file/PG/",
         "/file/data"},
    };
    for (const auto& c : cases) {
        // Each case adds to the fixture's variables, HOME among them, so the file is still found.
        // Restoring the map keeps one case's variables out of the next.
        auto saved = env;
        env.insert(c.env.begin(), c.env.end());
        auto got = Load(c.args);
        EXPECT_EQ(got.firstServer, c.first);
        EXPECT_EQ(got.secondServer, c.second);
        EXPECT_EQ(got.dataFolder, c.data);
        env = saved;
    }
}

TEST_F(ConfigTest, TheFileCanBeNamedByEnvironmentOrCommandLine) {
    WriteFile(temp.DataFolder() + "/env.json", R"({"firstServer": "https://env-file/"})");
    WriteFile(temp.DataFolder() + "/cli.json", R"({"firstServer": "https://cli-file/"})");
    env["PAGINA_CONFIG"] = temp.DataFolder() + "/env.json";
    EXPECT_EQ(Load({}).firstServer, "https://env-file/");
    // PAGINA_CONFIG is still set here, so this also shows that the command line's file name wins
    // over the environment's.
    auto c = Load({"--config=" + temp.DataFolder() + "/cli.json"});
    EXPECT_EQ(c.firstServer, "https://cli-file/");
    EXPECT_EQ(c.secondServer, "https://content.pagina.invalid/PG/");
    EXPECT_EQ(c.configFile, temp.DataFolder() + "/cli.json");
}

TEST_F(ConfigTest, AnUnusableFileIsReportedAndTheDefaultsKept) {
    // A text that breaks off, a wrong type after a good value, and an array where an object is
    // needed. The second shows that a faulty file is dropped whole: its readable first server
    // isn't taken either.
    const std::string bad[] = {R"({"firstServer": "https://half/")",
                               R"({"firstServer": "https://ok/", "secondServer": 7})", "[]"};
    for (const auto& text : bad) {
        WriteFile(temp.DataFolder() + "/bad.json", text);
        // A new capture for each text, so that the count of one error below is for this file
        // alone.
        testkit::LogCapture logs;
        auto c = Load({"--config=" + temp.DataFolder() + "/bad.json", "--data-folder=/d"});
        EXPECT_EQ(c.firstServer, "https://content.pagina.invalid/") << text;
        EXPECT_EQ(c.dataFolder, "/d") << "later sources still apply";
        ASSERT_EQ(logs.Errors().size(), 1u) << text;
        EXPECT_THAT(logs.Errors()[0], HasSubstr("bad.json"));
    }
    testkit::LogCapture logs;
    Load({"--config=" + temp.DataFolder() + "/missing.json"});
    EXPECT_EQ(logs.Errors().size(), 1u) << "a file asked for by name is missed";
}

TEST_F(ConfigTest, WhatTheAppCannotRunWithIsRefusedWithAdvice) {
    // A server address that passes the check, so that a case using it can fail only on its other
    // arguments.
    const std::string server = "--first-server=https://books.test/";
    const struct {
        std::vector<std::string> args;
        std::string advice;  // empty when it can run
    } cases[] = {
        {{server, "--debug", "--camera=/dev/null"}, ""},
        {{"--first-server=HTTP://127.0.0.1:8000/books/"}, ""},
        {{"--scene=Generator"}, ""},
        {{"--scene", "Intro", "--second-server=https://books.test/PG/"}, ""},
        {{server, "--frob"}, "there is no option '--frob'"},
        {{"--scene"}, "see pagina --help"},
        {{server, "--scene=scan"}, "one of Copertina, Scan, Contenuto, Intro, Scanner, Generator"},
        {{}, "give its base address with --first-server=URL"},
        {{server, "--scene=Intro"}, "give its base address with --second-server=URL"},
        {{"--first-server=https://books.test"}, "ends in /"},
        {{"--first-server=https://"}, "ends in /"},
        {{"--first-server=https://books.test/?page=/"}, "ends in /"},
        {{server, "--second-server=file:///PG/"}, "give --second-server one that begins with http"},
        {{server, "--camera=/no/such/film.mp4"}, "no camera or video file '/no/such/film.mp4'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Loading is part of the call under test, so a case passes whether LoadConfig or
        // CheckConfig makes the refusal.
        auto start = [&] { CheckConfig(Load(c.args)); };
        if (c.advice.empty())
            EXPECT_NO_THROW(start());
        else
            EXPECT_THAT(start, ::testing::ThrowsMessage<std::runtime_error>(HasSubstr(c.advice)));
    }
}

}  // namespace
