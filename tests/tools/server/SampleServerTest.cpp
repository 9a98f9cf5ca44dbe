/*
 * Asks the sample server over real HTTP, both as an object in the test and as the separate
 * pagina-server program. Each test puts files into a temporary folder, starts a server on it and
 * compares status, body and headers. They cover the requests the app makes, paths that must stay
 * closed, byte ranges, many requests at once, and how the program starts and ends.
 */
#include <gmock/gmock.h>

#include <csignal>
#include <fstream>
#include <future>

#include "engine/testing/Process.h"
#include "engine/testing/RunUntil.h"
#include "engine/testing/TempFiles.h"
#include "tools/server/SampleServer.h"

namespace {

namespace fs = std::filesystem;
using engine::testkit::Eventually;
using engine::testkit::Process;
using testing::HasSubstr;

constexpr const char* kAnswer = "c.jpg[0|p.jpg|my clip.mp4#";

// As the app asks: the check page by an empty form, everything else by GET.
httplib::Response Ask(std::string base, const std::string& path,
                      const httplib::Headers& headers = {}) {
    // The base ends in a slash, while the client takes only scheme, host and port and every path
    // brings its own slash.
    base.pop_back();
    httplib::Client client(base);
    // Paths must go out exactly as written; encoding them again would change the %2e and %00
    // sequences under test.
    client.set_url_encode(false);
    client.set_read_timeout(engine::testkit::kPatience);
    const auto result = path.find("checkapp.php") != path.npos
                            ? client.Post(path, "", "application/x-www-form-urlencoded")
                            : client.Get(path, headers);
    // A failed connection becomes an empty response whose status equals none of the expected ones,
    // so the test fails instead of reading a missing result.
    return result ? *result : httplib::Response();
}

class SampleServerTest : public testing::Test {
protected:
    SampleServerTest() { Put("books/fox.txt", kAnswer); }

    void Put(const std::string& name, const std::string& bytes) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    engine::testkit::TempFiles temp;
    // Declared after temp because its value comes from it; members are initialised in this order,
    // and the constructor writes into the folder.
    const fs::path folder = temp.DataFolder() + "/served";
};

TEST_F(SampleServerTest, AnswersTheFourRequestsAsBothServersFromFilesWrittenLater) {
    const tools::SampleServer server(folder);
    // These files appear only after the server was made, so it has to look on the disk at each
    // request.
    Put("cover/c.jpg", "cover");
    Put("thumbnailer/targets/p.jpg", "page");
    Put("clip/my clip.mp4", "clip");
    Put("clip/empty", "");
    const struct {
        std::string path, body, type;
    } cases[] = {
        {"checkapp.php?cod=fox", kAnswer, "text/plain; charset=utf-8"},
        {"cover/c.jpg", "cover", "image/jpeg"},
        {"thumbnailer/targets/p.jpg", "page", "image/jpeg"},
        {"clip/my%20clip.mp4", "clip", "video/mp4"},
        {"clip/empty", "", "application/octet-stream"},
    };
    EXPECT_EQ(server.SecondBase(), server.Base() + "PG/");
    for (const std::string root : {"/", "/PG/"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(root + c.path);
            const auto response = Ask(server.Base(), root + c.path);
            EXPECT_EQ(response.status, 200);
            EXPECT_EQ(response.body, c.body);
            EXPECT_EQ(response.get_header_value("Content-Type"), c.type);
        }
    }
}

TEST_F(SampleServerTest, ServesNothingElse) {
    // The neighbour's name begins with that of the served folder, so comparing paths as plain text
    // by their beginning would wrongly let it through.
    Put("../served-not/secret.txt", "secret");
    Put("clip/a.mp4", "clip");
    Put("clip/folder/b.mp4", "clip");
    const fs::path secret = folder.string() + "-not/secret.txt";
    // The links lie inside the served folder but lead out of it: one for a clip, one for an
    // answer, and one in place of the whole cover folder.
    fs::create_symlink(secret, folder / "clip/link.mp4");
    fs::create_symlink(secret, folder / "books/link.txt");
    fs::create_directory_symlink(secret.parent_path(), folder / "cover");
    const tools::SampleServer server(folder);
    // An absolute path is tried too, since joining one to a folder with std::filesystem drops the
    // folder. The name of 300 letters exceeds the usual limit of 255, and that error must also end
    // as a plain 404.
    for (const std::string& path : std::vector<std::string>{
             "/checkapp.php?cod=wolf",
             "/checkapp.php?cod=",
             "/checkapp.php",
             "/checkapp.php?cod=link",
             "/checkapp.php?cod=..%2F..%2Fserved-not%2Fsecret",
             "/checkapp.php?cod=" + (secret.parent_path() / "secret").string(),
             "/checkapp.php?cod=fox.txt%00",
             "/books/fox.txt",
             "/clip/",
             "/clip/folder",
             "/clip/a.mp4%00.jpg",
             "/clip/link.mp4",
             "/clip/../books/fox.txt",
             "/clip/../../served-not/secret.txt",
             "/PG/clip/%2e%2e%2f%2e%2e%2fserved-not%2fsecret.txt",
             "/clip/" + secret.string(),
             "/clip/" + std::string(300, 'x'),
             "/cover/secret.txt",
         }) {
        const auto response = Ask(server.Base(), path);
        EXPECT_EQ(response.status, 404) << path;
        EXPECT_EQ(response.body, "") << path;
    }
}

TEST_F(SampleServerTest, SendsTheRangeThatWasAskedFor) {
    Put("clip/a.mp4", "0123456789");
    const tools::SampleServer server(folder);
    // The clip has ten bytes, 0 to 9. "-2" means the last two, "8-500" is cut at byte 9, and "-50"
    // is the whole clip. "10-" starts past the end and gets 416, while two ranges at once get the
    // whole clip with 200.
    const struct {
        std::string range;
        int status;
        std::string body, contentRange;
    } cases[] = {
        {"2-4", 206, "234", "bytes 2-4/10"},        {"7-", 206, "789", "bytes 7-9/10"},
        {"-2", 206, "89", "bytes 8-9/10"},          {"8-500", 206, "89", "bytes 8-9/10"},
        {"-50", 206, "0123456789", "bytes 0-9/10"}, {"10-", 416, "", "bytes */10"},
        {"0-1,4-5", 200, "0123456789", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        const auto response = Ask(server.Base(), "/clip/a.mp4", {{"Range", "bytes=" + c.range}});
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.body);
        EXPECT_EQ(response.get_header_value("Content-Range"), c.contentRange);
    }
}

TEST_F(SampleServerTest, ABurstOfRequestsEachGetsTheWholeClip) {
    std::string clip;
    // Running numbers rather than one repeated byte make a lost or swapped piece show up in the
    // comparison.
    for (int i = 0; clip.size() < 300'000; ++i) clip += std::to_string(i);
    Put("clip/a.mp4", clip);
    const tools::SampleServer server(folder);
    std::vector<std::future<bool>> whole;
    // The async policy starts each request on a thread of its own; the default could put them off
    // and run them one after another.
    for (int i = 0; i < 100; ++i)
        whole.push_back(std::async(std::launch::async,
                                   [&] { return Ask(server.Base(), "/clip/a.mp4").body == clip; }));
    for (auto& answer : whole) EXPECT_TRUE(answer.get());
}

TEST_F(SampleServerTest, TheProgramPrintsItsAddressAndEndsInOrderOnASignal) {
    for (const int signal : {SIGINT, SIGTERM}) {
        Process program({PROGRAM_FOLDER "/pagina-server", folder});
        // The program prints its address once it is ready; waiting for the line's end avoids
        // reading half an address.
        ASSERT_TRUE(Eventually([&] { return program.Output().ends_with('\n'); }));
        std::string base = program.Output();
        base.pop_back();
        EXPECT_EQ(Ask(base, "/checkapp.php?cod=fox").body, kAnswer);
        program.Signal(signal);
        // Exit code 0 shows that the program handled the signal, as one killed by it would not
        // return normally.
        EXPECT_EQ(program.Wait(), 0);
    }
}

TEST_F(SampleServerTest, TheProgramRefusesAMissingFolderAndATakenPort) {
    Process noFolder({PROGRAM_FOLDER "/pagina-server", folder / "missing"});
    EXPECT_EQ(noFolder.Wait(), 1);
    EXPECT_THAT(noFolder.Errors(), HasSubstr("there is no folder"));

    // This server keeps its port taken while the program tries to open the same one.
    engine::testkit::LocalServer other;
    other.Start(1);
    Process noPort(
        {PROGRAM_FOLDER "/pagina-server", folder, "--port=" + std::to_string(other.Port())});
    EXPECT_EQ(noPort.Wait(), 1);
    EXPECT_THAT(noPort.Errors(), HasSubstr("is not free"));
}

}  // namespace
