/*
 * Runs the curl web service against a server on this machine and checks what a task gets back:
 * text, a decoded picture, a file or an error. Send starts a request as a task of the probe, Await
 * runs engine frames until that task has filled its WebOutcome, and Fetch does both. The server's
 * handlers run on other threads; through the atomics held and released a test can freeze downloads
 * halfway, count the frozen ones and let them go on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <optional>
#include <set>

#include "engine/backends/web/CurlWeb.h"
#include "engine/testing/FullDisk.h"
#include "engine/testing/LocalServer.h"
#include "engine/testing/PictureBytes.h"
#include "engine/testing/Process.h"
#include "engine/testing/RunUntil.h"
#include "engine/testing/TempFiles.h"
#include "engine/testing/WebProbe.h"

namespace engine {
namespace {

using httplib::DataSink;
using httplib::Request;
using httplib::Response;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testkit::Eventually;
using testkit::NamesIn;
using testkit::ReadFile;
using testkit::WebOutcome;

constexpr std::size_t kMegabyte = 1 << 20;
// Files get twice the room of texts and pictures, so the error text tells which limit was applied.
constexpr WebLimits kLimits{.textOrPictureBytes = 1 * kMegabyte, .fileBytes = 2 * kMegabyte};

class CurlWebTest : public ::testing::Test {
protected:
    CurlWebTest() {
        // Nothing may leave this machine, whatever the environment says.
        for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        // These are the Latin-1 bytes for é and ½, which TextsArrive expects back as UTF-8.
        Serve("/latin1", "caf\xE9 \xBD", "text/plain; charset=ISO-8859-1");
        Serve("/png", testkit::PngBytes(37, 21), "image/png");
        Serve("/jpeg", testkit::JpegBytes(40, 30), "image/jpeg");
        auto& routes = server.Routes();
        routes.Get("/echo/(.*)", [](const Request& req, Response& res) {
            res.set_content(req.matches[1].str(), "text/plain");
        });
        routes.Get(R"(/bytes/(\d+))", [](const Request& req, Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "video/mp4");
        });
        routes.Get("/redirect", [](const Request& req, Response& res) {
            res.set_redirect(req.get_param_value("to"));
        });
        // The header count comes first in the answer, to show a Content-Type that was sent twice.
        routes.Post("/form", [](const Request& req, Response& res) {
            res.set_content(std::to_string(req.get_header_value_count("Content-Type")) + " " +
                                req.get_header_value("Content-Type") + " [" + req.body + "]",
                            "text/plain");
        });
        // No length is declared, so the client can notice the size only by counting what arrives.
        routes.Get("/endless", [](const Request&, Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t, DataSink& sink) {
                return sink.write(std::string(50'000, 'x').data(), 50'000);
            });
        });
        // Promises 100 bytes, sends 4 and breaks off, which leaves the client 96 short.
        routes.Get("/cut", [](const Request&, Response& res) {
            res.set_content_provider(100, "video/mp4",
                                     [](std::size_t, std::size_t, DataSink& sink) {
                                         sink.write("half", 4);
                                         return false;
                                     });
        });
        // Sends half of its body, and the rest only when released or hung up on.
        routes.Get("/held", [this](const Request&, Response& res) {
            res.set_content_provider(4, "text/plain", [this](auto, auto, DataSink& sink) {
                sink.write("he", 2);
                ++held;
                // Also ends when the client hangs up, so a cancelled download brings held back to
                // zero without released being set.
                EXPECT_TRUE(Eventually([&] { return released || !sink.is_writable(); }));
                --held;
                return sink.write("ld", 2);
            });
        });
        server.Start();
        rt.emplace(Services{.web = std::make_shared<CurlWeb>(kLimits)});
        probe = &rt->ActiveScene().Create("probe").AddComponent<testkit::WebProbe>();
    }

    void Serve(const std::string& path, const std::string& body, const std::string& type) {
        server.Routes().Get(path,
                            [=](const Request&, Response& res) { res.set_content(body, type); });
    }
    std::string Url(const std::string& path) const { return server.Base() + path; }
    WebRequest Text(const std::string& path) { return WebRequest::Get(Url(path)); }
    WebRequest Picture(const std::string& path) { return WebRequest::GetPicture(Url(path), true); }
    WebRequest Clip(const std::string& path) { return WebRequest::GetFile(Url(path), clip); }

    // The task gets a pointer to the new outcome and fills it in later, so the returned reference
    // may still be unfinished until Await has seen it done.
    const WebOutcome& Send(WebRequest request) {
        probe->StartTask(probe->Run(std::move(request), &outcomes.emplace_back()));
        return outcomes.back();
    }
    const WebOutcome& Await(const WebOutcome& outcome) {
        EXPECT_TRUE(testkit::RunUntil(*rt, [&] { return outcome.done; }));
        return outcome;
    }
    const WebOutcome& Fetch(WebRequest request) { return Await(Send(std::move(request))); }

    // Members are destroyed from the bottom up: the engine goes before the outcomes its tasks
    // write into and before the server, and the server goes before held and released, which its
    // handlers use.
    testkit::TempFiles temp;
    const std::string clip = temp.DataFolder() + "/Resources";
    std::atomic<int> held = 0;
    std::atomic<bool> released = false;
    testkit::LocalServer server;
    // A deque, because adding at its end leaves references and pointers to earlier outcomes valid.
    std::deque<WebOutcome> outcomes;
    std::optional<Engine> rt;
    testkit::WebProbe* probe = nullptr;
};

TEST_F(CurlWebTest, PostArrivesWithTheFormContentTypeAndNoBodyWhenEmpty) {
    WebForm form;
    EXPECT_EQ(Fetch(WebRequest::Post(Url("form"), form)).text,
              "1 application/x-www-form-urlencoded []");
    // The space and the ampersand must be escaped, or the server would read c as another field.
    form.AddField("cod", "a b&c");
    EXPECT_EQ(Fetch(WebRequest::Post(Url("form"), form)).text,
              "1 application/x-www-form-urlencoded [cod=a%20b%26c]");
}

TEST_F(CurlWebTest, TextsArrive) {
    // The last text is exactly 1 MB, the largest still allowed. The %21 comes back as an
    // exclamation mark, so what was already escaped is not escaped again.
    const struct {
        std::string path, text;
    } cases[] = {
        {"latin1", "caf\xC3\xA9 \xC2\xBD"},
        {"redirect?to=/latin1", "caf\xC3\xA9 \xC2\xBD"},
        {"echo/pagina 1/citt\xC3\xA0%21.png", "pagina 1/citt\xC3\xA0!.png"},
        {"echo/", ""},
        {"bytes/" + std::to_string(kMegabyte), std::string(kMegabyte, 'x')},
    };
    for (const auto& c : cases) {
        const auto& out = Fetch(Text(c.path));
        EXPECT_EQ(out.result, WebResult::Success) << c.path;
        EXPECT_EQ(out.error, "");
        // Compared inside EXPECT_TRUE so that a mismatch prints 50 bytes rather than a megabyte.
        EXPECT_TRUE(out.text == c.text) << c.path << " gave " << out.text.substr(0, 50);
    }
}

TEST_F(CurlWebTest, AFailureGivesItsResultAndTextAndNothingOfTheBody) {
    // Puts a file in place first, which each failing case below must leave as it is.
    ASSERT_EQ(Fetch(Clip("echo/the old clip")).result, WebResult::Success);
    using enum WebResult;
    // The endless clip declares no length, while the one of 2 MB and a byte announces its size, so
    // the limit is passed in both ways. The last case asks for a file below clip, which is itself
    // a file and cannot be a folder.
    struct {
        WebRequest request;
        WebResult result;
        std::string error;
    } cases[] = {
        {Text("missing"), ProtocolError, "HTTP/1.1 404 Not Found"},
        {Clip("redirect?to=/missing"), ProtocolError, "HTTP/1.1 404 Not Found"},
        {WebRequest::Get("http://127.0.0.1:1/"), ConnectionError, "127.0.0.1 port 1"},
        {Text("redirect?to=file:///etc/hostname"), ConnectionError, "file"},
        {Clip("cut"), ConnectionError, "96 bytes"},
        {Picture("latin1"), DataProcessingError, "neither a PNG nor a JPEG"},
        {Text("endless"), ConnectionError, "/endless is larger than 1 MB"},
        {Picture("endless"), ConnectionError, "/endless is larger than 1 MB"},
        {Clip("endless"), ConnectionError, "/endless is larger than 2 MB"},
        {Clip("bytes/" + std::to_string(2 * kMegabyte + 1)), ConnectionError, "larger than 2 MB"},
        {WebRequest::GetFile(Url("png"), clip + "/below"), WriteError, "/below cannot be written"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.error);
        const auto& out = Fetch(std::move(c.request));
        EXPECT_EQ(out.result, c.result);
        EXPECT_THAT(out.error, HasSubstr(c.error));
        EXPECT_EQ(out.text, "");
        EXPECT_FALSE(out.picture);
        EXPECT_EQ(ReadFile(clip), "the old clip");
    }
    // A leftover partial download would show up as a second name.
    EXPECT_THAT(NamesIn(temp.DataFolder()), ElementsAre("Resources"));
}

TEST_F(CurlWebTest, AFullDiskFailsThatDownloadOnly) {
    Fetch(Clip("echo/the old clip"));
    // The clip of 200000 bytes is within the 2 MB limit but over the 100000 given here, so the
    // disk is what stops it.
    const testkit::FullDisk disk(100'000);
    const auto& picture = Send(Picture("png"));
    const auto& large = Fetch(Clip("bytes/200000"));
    EXPECT_EQ(large.result, WebResult::WriteError);
    EXPECT_THAT(large.error, HasSubstr(clip));
    EXPECT_EQ(ReadFile(clip), "the old clip");
    EXPECT_EQ(Await(picture).result, WebResult::Success);
    EXPECT_EQ(Fetch(Clip("echo/a small one")).result, WebResult::Success);
    EXPECT_EQ(ReadFile(clip), "a small one");
}

TEST_F(CurlWebTest, PicturesComeDecodedOneAFrameAndBelongToTheirTasks) {
    constexpr std::size_t kCount = 100;  // more than may be open at a time
    for (std::size_t i = 0; i < kCount; ++i)
        Send(WebRequest::GetPicture(Url(i % 2 ? "png" : "jpeg"), i % 2));
    std::set<std::uint64_t> frames;
    for (std::size_t i = 0; i < kCount; ++i) {
        const auto& out = Await(outcomes[i]);
        ASSERT_EQ(out.result, WebResult::Success) << out.error;
        EXPECT_EQ(out.picture->Width(), i % 2 ? 37 : 40);
        EXPECT_EQ(out.picture->readable, i % 2 == 1);
        EXPECT_EQ(out.picture.use_count(), 1);
        frames.insert(out.frame);
    }
    // A set keeps each frame number once, so 100 entries mean that no two pictures came in the
    // same frame.
    EXPECT_EQ(frames.size(), kCount);
}

TEST_F(CurlWebTest, HeldDownloadsHoldUpNobodyAndTheFileHoldsTheLastToComplete) {
    for (int i = 0; i < 10; ++i) {  // more than start at once
        Send(Clip("held"));
        Send(Text("held"));
    }
    EXPECT_EQ(Fetch(Picture("png")).result, WebResult::Success);
    EXPECT_EQ(Fetch(Clip("echo/quick")).result, WebResult::Success);
    EXPECT_EQ(ReadFile(clip), "quick");
    EXPECT_FALSE(outcomes.front().done);

    // Now the held clips complete after the quick one, so their body, "he" and "ld" joined,
    // replaces it although they were sent earlier.
    released = true;
    for (const auto& out : outcomes) EXPECT_EQ(Await(out).result, WebResult::Success);
    EXPECT_EQ(ReadFile(clip), "held");
}

TEST_F(CurlWebTest, LettingGoHangsUpAndLeavesNoFile) {
    Send(Clip("held"));
    Send(Picture("held"));
    // Both requests must have reached the server first; otherwise held could be zero from the
    // start and the check below would prove nothing.
    ASSERT_TRUE(Eventually([&] { return held == 2; }));
    probe->StopAllTasks();
    EXPECT_TRUE(Eventually([&] { return held == 0; })) << "without another frame";
    EXPECT_EQ(Fetch(Text("echo/still serving")).text, "still serving");
    EXPECT_THAT(NamesIn(temp.DataFolder()), IsEmpty());
}

TEST_F(CurlWebTest, ClosingWaitsNeitherForTheNetworkNorForPicturesToBeTaken) {
    auto web = std::make_unique<CurlWeb>();
    std::vector<std::shared_ptr<WebTransfer>> transfers;
    // No frames run in this test, so nobody collects these pictures, and closing must not wait for
    // that.
    for (int i = 0; i < 20; ++i)
        transfers.push_back(web->Start({.url = Url("png"), .content = WebContent::Picture}));
    transfers.push_back(web->Start({.url = Url("held")}));
    ASSERT_TRUE(Eventually([&] { return held == 1; }));
    web.reset();
    EXPECT_TRUE(Eventually([&] { return held == 0; }));
}

TEST_F(CurlWebTest, HeadersWithLineBreaksAreRefused) {
    // Goes to the service directly, without the probe. The value would put a second header line
    // into the request, so the whole transfer has to fail.
    const auto transfer = Services::GetWeb().Start(
        {.url = Url("png"), .headers = {{"X-Code", "abc\r\nX-Injected: 1"}}});
    ASSERT_TRUE(testkit::RunUntil(*rt, [&] { return transfer->IsDone(); }));
    EXPECT_EQ(transfer->answer.result, WebResult::ConnectionError);
    EXPECT_THAT(transfer->answer.error, HasSubstr("line break"));
}

TEST_F(CurlWebTest, ACertificateNobodyVouchesForIsAConnectionError) {
    const std::string certificate = temp.DataFolder() + "/cert.pem";
    const std::string key = temp.DataFolder() + "/key.pem";
    testkit::RunProgram({"openssl", "req", "-x509", "-newkey", "ed25519", "-nodes", "-keyout", key,
                         "-out", certificate, "-subj", "/CN=127.0.0.1", "-addext",
                         "subjectAltName=IP:127.0.0.1"});
    testkit::LocalServer tls(
        std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str()));
    tls.Start(4);

    const auto& out = Fetch(WebRequest::Get("https://127.0.0.1:" + std::to_string(tls.Port())));
    EXPECT_EQ(out.result, WebResult::ConnectionError);
    EXPECT_THAT(out.error, HasSubstr("certificate"));
}

}  // namespace
}  // namespace engine
