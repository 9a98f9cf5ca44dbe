#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

#include "engine/backends/web/CurlWeb.h"
#include "engine/engine.h"
#include "engine/services/WebRequest.h"
#include "engine/testing/LocalServer.h"
#include "engine/testing/ManualClock.h"
#include "engine/testing/ScriptedWeb.h"
#include "engine/testing/TempFiles.h"
#include "engine/testing/WebProbe.h"

extern char** environ;

// Allocations on this thread larger than this fail (0: none fail), so a test
// can make a libcurl callback run out of memory.
thread_local std::size_t tlAllocLimit = 0;

// Every plain form is replaced, so each allocation is freed by its own kind.
// GCC can't see that these news and deletes pair up over malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (tlAllocLimit != 0 && n > tlAllocLimit) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return operator new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace engine;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

const std::string kPng = testkit::PngBytes(37, 21);
const std::string kJpeg = testkit::JpegBytes(40, 30);

// What the server saw of the last POST.
struct SeenPost {
    std::string body;
    std::size_t contentTypes = 0;
    std::string contentType;
    std::size_t expects = 0;
};

// A content server on 127.0.0.1 with the answers the tests need.
class LocalServer {
public:
    LocalServer() {
        svr_.Get("/text/utf8", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("caf\xC3\xA9 \xE2\x82\xAC", "text/plain; charset=utf-8");
        });
        svr_.Get("/text/latin1", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("caf\xE9 \xBD", "text/plain; charset=ISO-8859-1");
        });
        svr_.Get("/png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPng, "image/png");
        });
        svr_.Get("/jpeg", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kJpeg, "image/jpeg");
        });
        svr_.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\x89PNG this is no picture", "image/png");
        });
        svr_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4 << 20, 'x'), "application/octet-stream");
        });
        svr_.Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("answer " + req.matches[1].str(), "text/plain");
        });
        svr_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/text/utf8");
        });
        svr_.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        svr_.Post("/checkapp.php", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            post_ = {req.body, req.get_header_value_count("Content-Type"),
                     req.get_header_value("Content-Type"), req.get_header_value_count("Expect")};
            res.set_content("cover.png[", "text/html");
        });
        // Sends a first piece, then holds the rest back until released.
        svr_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "text/plain", [this](std::size_t, httplib::DataSink& sink) {
                    sink.write("first piece", 11);
                    std::unique_lock lock(mutex_);
                    ++slowArrived_;
                    cv_.notify_all();
                    cv_.wait_for(lock, 10s, [this] { return released_; });
                    sink.done();
                    return true;
                });
        });
        server_.Start();
    }
    ~LocalServer() {
        ReleaseSlow();
        server_.Stop();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.Port()) + path;
    }
    SeenPost Post() {
        std::lock_guard lock(mutex_);
        return post_;
    }
    int SlowArrived() {
        std::lock_guard lock(mutex_);
        return slowArrived_;
    }
    void ReleaseSlow() {
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }

private:
    testkit::LocalServer server_;
    httplib::Server& svr_ = server_.Routes();
    std::mutex mutex_;
    std::condition_variable cv_;
    SeenPost post_;
    int slowArrived_ = 0;
    bool released_ = false;
};

using Outcome = testkit::WebOutcome;
using Fetcher = testkit::WebProbe;

// Notes in its frame hook (after the platform pump, before tasks resume) the
// first frame in which the transport had nothing in flight.
struct IdleWatch : Component {
    CurlWeb* web = nullptr;
    std::uint64_t idleFrame = 0;
    void OnFrame() override {
        if (idleFrame == 0 && web->InFlight() == 0) idleFrame = Time::FrameCount();
    }
};

Services WithWeb(std::shared_ptr<CurlWeb> web) {
    Services s;
    s.web = std::move(web);
    return s;
}

class CurlWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing may leave this machine, whatever the environment says.
        for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
    }

    // Runs frames with a real pause between them until `done`, at most 2000.
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            clk.Step(0.001);
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }

    Outcome Fetch(WebRequest req) {
        Outcome out;
        fetcher.StartTask(fetcher.Run(std::move(req), &out));
        EXPECT_TRUE(RunUntil([&] { return out.done; })) << "no answer in time";
        return out;
    }

    LocalServer server;
    std::shared_ptr<CurlWeb> web = std::make_shared<CurlWeb>();
    Engine rt{WithWeb(web)};
    testkit::ManualClock clk{rt};
    Fetcher& fetcher = rt.ActiveScene().Create("fetcher").AddComponent<Fetcher>();
};

TEST_F(CurlWebTest, PostArrivesWithTheFormContentTypeAndNoBodyWhenEmpty) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> fields;
        std::string body;
    } cases[] = {{{}, ""}, {{{"cod", "a b&c"}}, "cod=a%20b%26c"}};
    for (const auto& c : cases) {
        WebForm form;
        for (auto& [k, v] : c.fields) form.AddField(k, v);
        auto out = Fetch(WebRequest::Post(server.Url("/checkapp.php?cod=abc"), form));
        EXPECT_EQ(out.result, WebResult::Success);
        EXPECT_EQ(out.text, "cover.png[");
        auto seen = server.Post();
        EXPECT_EQ(seen.body, c.body);
        EXPECT_EQ(seen.contentTypes, 1u);
        EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
        EXPECT_EQ(seen.expects, 0u);
    }
}

TEST_F(CurlWebTest, TextIsReadInTheAnswersCharacterSet) {
    auto& watch = rt.ActiveScene().Create("watch").AddComponent<IdleWatch>();
    watch.web = web.get();
    struct Case {
        const char* path;
        const char* text;
    } cases[] = {{"/text/utf8", "caf\xC3\xA9 \xE2\x82\xAC"},
                 {"/text/latin1", "caf\xC3\xA9 \xC2\xBD"}};
    for (const auto& c : cases) {
        watch.idleFrame = 0;
        auto out = Fetch(WebRequest::Get(server.Url(c.path)));
        EXPECT_EQ(out.result, WebResult::Success) << c.path;
        EXPECT_EQ(out.error, "");
        EXPECT_EQ(out.text, c.text) << c.path;
        // Completed in a frame's pump, and the task resumed in that same frame.
        EXPECT_EQ(out.frame, watch.idleFrame) << c.path;
    }
}

TEST_F(CurlWebTest, FailuresGiveTheirResultAndText) {
    auto out = Fetch(WebRequest::Get(server.Url("/no/such/file")));
    EXPECT_EQ(out.result, WebResult::ProtocolError);
    EXPECT_EQ(out.error, "HTTP/1.1 404 Not Found");

    // A port where nobody listens.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    ::close(s);
    out = Fetch(WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/"));
    EXPECT_EQ(out.result, WebResult::ConnectionError);
    EXPECT_THAT(out.error, HasSubstr("127.0.0.1 port " + std::to_string(port)));
}

TEST_F(CurlWebTest, RedirectsAreFollowedOnlyToTheWeb) {
    auto out = Fetch(WebRequest::Get(server.Url("/redirect")));
    EXPECT_EQ(out.result, WebResult::Success);
    EXPECT_EQ(out.text, "caf\xC3\xA9 \xE2\x82\xAC");

    out = Fetch(WebRequest::Get(server.Url("/redirect-file")));
    EXPECT_EQ(out.result, WebResult::ConnectionError);
    EXPECT_EQ(out.bytes, 0u);
}

TEST_F(CurlWebTest, PicturesDecodeOrGiveADataProcessingError) {
    struct Case {
        const char* path;
        bool readable;
        WebResult result;
        int width, height;
    } cases[] = {{"/png", true, WebResult::Success, 37, 21},
                 {"/jpeg", false, WebResult::Success, 40, 30},
                 {"/garbage", true, WebResult::DataProcessingError, 0, 0}};
    for (const auto& c : cases) {
        auto out = Fetch(WebRequest::GetPicture(server.Url(c.path), c.readable));
        EXPECT_EQ(out.result, c.result) << c.path;
        if (c.result == WebResult::Success) {
            ASSERT_TRUE(out.picture) << c.path;
            EXPECT_EQ(out.picture->Width(), c.width);
            EXPECT_EQ(out.picture->Height(), c.height);
            EXPECT_EQ(out.picture->readable, c.readable);
            EXPECT_EQ(out.error, "");
        } else {
            EXPECT_FALSE(out.picture);
            EXPECT_NE(out.error, "");
        }
    }
}

TEST_F(CurlWebTest, TwentyRequestsStartedInOneFrameAllComplete) {
    std::vector<Outcome> outs(20);
    for (int i = 0; i < 20; ++i)
        fetcher.StartTask(
            fetcher.Run(WebRequest::Get(server.Url("/n/" + std::to_string(i))), &outs[i]));
    EXPECT_EQ(web->InFlight(), 20u);
    ASSERT_TRUE(RunUntil([&] {
        return std::all_of(outs.begin(), outs.end(), [](const Outcome& o) { return o.done; });
    }));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(outs[i].result, WebResult::Success);
        EXPECT_EQ(outs[i].text, "answer " + std::to_string(i));
    }
    EXPECT_EQ(web->InFlight(), 0u);
}

TEST_F(CurlWebTest, ARequestReleasedMidFlightIsAborted) {
    // Once by stopping the task that awaits it, once by dropping the request itself.
    Outcome out;
    fetcher.StartTask(fetcher.Run(WebRequest::Get(server.Url("/slow")), &out));
    ASSERT_TRUE(RunUntil([&] { return server.SlowArrived() == 1; }));
    clk.Step(0.001);
    fetcher.StopAllTasks();
    clk.Step(0.001);
    EXPECT_EQ(web->InFlight(), 0u);
    EXPECT_FALSE(out.done);

    auto req = std::make_unique<WebRequest>(WebRequest::Get(server.Url("/slow")));
    (void)req->Send();
    ASSERT_TRUE(RunUntil([&] { return server.SlowArrived() == 2; }));
    req.reset();
    clk.Step(0.001);
    EXPECT_EQ(web->InFlight(), 0u);

    // The transport goes on serving.
    server.ReleaseSlow();
    auto after = Fetch(WebRequest::Get(server.Url("/n/7")));
    EXPECT_EQ(after.text, "answer 7");
}

TEST_F(CurlWebTest, RequestsCompleteWhenTheirAnswersArriveNotInTheOrderStarted) {
    Outcome held, quick;
    fetcher.StartTask(fetcher.Run(WebRequest::Get(server.Url("/slow")), &held));
    fetcher.StartTask(fetcher.Run(WebRequest::Get(server.Url("/n/2")), &quick));
    ASSERT_TRUE(RunUntil([&] { return quick.done; }));
    EXPECT_EQ(quick.text, "answer 2");
    EXPECT_FALSE(held.done);

    server.ReleaseSlow();
    ASSERT_TRUE(RunUntil([&] { return held.done; }));
    EXPECT_EQ(held.result, WebResult::Success);
    EXPECT_EQ(held.text, "first piece");
    EXPECT_GT(held.frame, quick.frame);
}

TEST_F(CurlWebTest, ABodyThatCannotBeStoredEndsThatTransferWithAnError) {
    Outcome out;
    fetcher.StartTask(fetcher.Run(WebRequest::Get(server.Url("/big")), &out));
    tlAllocLimit = 1 << 20;
    bool answered = RunUntil([&] { return out.done; });
    tlAllocLimit = 0;
    ASSERT_TRUE(answered);
    EXPECT_EQ(out.result, WebResult::ConnectionError);
    EXPECT_NE(out.error, "");
    EXPECT_EQ(out.bytes, 0u);
    EXPECT_EQ(web->InFlight(), 0u);

    auto after = Fetch(WebRequest::Get(server.Url("/n/3")));
    EXPECT_EQ(after.text, "answer 3");
}

TEST_F(CurlWebTest, HeadersWithLineBreaksAreRefused) {
    WebRequestDescription desc;
    desc.url = server.Url("/n/1");
    desc.headers.emplace_back("X-Code", "abc\r\nX-Injected: 1");
    auto t = web->Start(desc);
    web->Pump();
    ASSERT_TRUE(t->done);
    EXPECT_EQ(t->result, WebResult::ConnectionError);
    EXPECT_EQ(web->InFlight(), 0u);
}

}  // namespace

// The transport and its runtime going away with a transfer in flight.
TEST(CurlWebShutdown, TransfersInFlightAreCleanedUp) {
    LocalServer server;
    {
        auto web = std::make_shared<CurlWeb>();
        Engine rt{WithWeb(web)};
        testkit::ManualClock clk{rt};
        auto& f = rt.ActiveScene().Create("f").AddComponent<Fetcher>();
        Outcome out;
        f.StartTask(f.Run(WebRequest::Get(server.Url("/slow")), &out));
        for (int i = 0; i < 2000 && server.SlowArrived() == 0; ++i) {
            clk.Step(0.001);
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(server.SlowArrived(), 1);
        EXPECT_EQ(web->InFlight(), 1u);
    }
    server.ReleaseSlow();
}

namespace {
// Makes a self-signed certificate for 127.0.0.1 with the openssl program.
bool MakeSelfSigned(const std::string& folder) {
    std::vector<std::string> args = {"/usr/bin/openssl",
                                     "req",
                                     "-x509",
                                     "-newkey",
                                     "ec",
                                     "-pkeyopt",
                                     "ec_paramgen_curve:prime256v1",
                                     "-nodes",
                                     "-keyout",
                                     folder + "/key.pem",
                                     "-out",
                                     folder + "/cert.pem",
                                     "-days",
                                     "1",
                                     "-subj",
                                     "/CN=127.0.0.1",
                                     "-addext",
                                     "subjectAltName=IP:127.0.0.1"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int started = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (started != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

// A server whose certificate nobody vouches for is refused.
TEST(CurlWebTls, AnUntrustedCertificateIsAConnectionError) {
    testkit::TempFiles temp;
    if (!MakeSelfSigned(temp.DataFolder()))
        GTEST_SKIP() << "no openssl program to make a certificate";
    auto tls = std::make_unique<httplib::SSLServer>((temp.DataFolder() + "/cert.pem").c_str(),
                                                    (temp.DataFolder() + "/key.pem").c_str());
    ASSERT_TRUE(tls->is_valid());
    testkit::LocalServer svr(std::move(tls));
    svr.Routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    svr.Start(4);
    int port = svr.Port();

    CurlWeb web;
    WebRequestDescription desc;
    desc.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    auto t = web.Start(desc);
    for (int i = 0; i < 2000 && !t->done; ++i) {
        web.Pump();
        std::this_thread::sleep_for(1ms);
    }
    svr.Stop();
    ASSERT_TRUE(t->done);
    EXPECT_EQ(t->result, WebResult::ConnectionError);
    EXPECT_THAT(t->error, HasSubstr("certificate"));
    EXPECT_TRUE(t->body.empty());
}
