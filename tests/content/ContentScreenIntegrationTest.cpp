/*
 * Runs the loader over real HTTP against a server in the same process, where the other tests use a
 * scripted transport. The server's handlers record each request and answer from fixed data, while
 * the test drives frames with RunUntil until the scene or the log shows the expected state.
 * Handlers run apart from the test's own thread, so the records and the release flag are shared
 * under one mutex. Each test gets its own server, whose address replaces the first content server
 * after the base SetUp.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "engine/backends/web/CurlWeb.h"
#include "engine/testing/LocalServer.h"
#include "engine/testing/PictureBytes.h"
#include "engine/testing/RunUntil.h"
#include "tests/content/ContentScreenFixture.h"

using namespace std::chrono_literals;
using engine::testkit::RunUntil;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The length is given because the bytes include a zero, at which a plain C string would end: 9
// letters and spaces plus 3 bytes make 12. Bytes that are not text show that a clip is stored
// unchanged.
const std::string kClip0("clip zero\x00\x01\x02", 12);
const std::string kClip1("clip one\xff\xfe", 10);

// A content server on 127.0.0.1 with a book of two pages. The first clip is
// held back until the test lets it go, so the order in which the two clips
// complete is known.
class BookServer {
public:
    // The routes are all in place before Start, so no request can meet a half-built server.
    BookServer() {
        svr_.Post("/checkapp.php", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content("cover.png[x|page0.png|clip0.mp4#x|page1.png|clip1.mp4#",
                            "text/html; charset=UTF-8");
        });
        svr_.Get("/thumbnailer/targets/page0.png",
                 [this](const httplib::Request& req, httplib::Response& res) {
                     Record(req);
                     res.set_content(engine::testkit::PngBytes(40, 60), "image/png");
                 });
        svr_.Get("/thumbnailer/targets/page1.png",
                 [this](const httplib::Request& req, httplib::Response& res) {
                     Record(req);
                     res.set_content(engine::testkit::PngBytes(60, 30), "image/png");
                 });
        svr_.Get("/clip/clip0.mp4", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            // Record takes the same mutex, which is not recursive, so it must have returned before
            // this lock. The wait gives the mutex up, so other requests can still be recorded
            // meanwhile. After 30 s the clip is sent even without a release, which keeps a failing
            // test from hanging.
            std::unique_lock lock(mutex_);
            cv_.wait_for(lock, 30s, [this] { return released_; });
            res.set_content(kClip0, "video/mp4");
        });
        svr_.Get("/clip/clip1.mp4", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content(kClip1, "video/mp4");
        });
        server_.Start(16);
    }
    // Release comes before Stop, because a handler still waiting for clip0 could otherwise hold up
    // the shutdown for as long as 30 s. Stopping here, in the body, also ends the handlers before
    // the mutex and the lists they use are destroyed.
    ~BookServer() {
        Release();
        server_.Stop();
    }

    std::string Base() const { return server_.Base(); }
    void Release() {
        std::lock_guard lock(mutex_);
        // The flag stays set, so a request for clip0 that arrives after the release is answered
        // without waiting.
        released_ = true;
        cv_.notify_all();
    }
    // "<method> <target> [<content types>] <body>" for every request, sorted.
    std::vector<std::string> Seen() {
        // Returns a sorted copy: pictures and clips may be requested side by side, so their order
        // of arrival is not something a test can rely on.
        std::lock_guard lock(mutex_);
        auto seen = seen_;
        std::sort(seen.begin(), seen.end());
        return seen;
    }
    std::vector<httplib::Request> Checks() {
        std::lock_guard lock(mutex_);
        return checks_;
    }

private:
    // All Content-Type headers are listed, joined by commas, so a header sent twice would show up
    // as a difference. A GET without one is recorded with "[]" and a trailing space before its
    // empty body.
    void Record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        std::string types;
        for (std::size_t i = 0; i < req.get_header_value_count("Content-Type"); ++i)
            types += (i ? "," : "") + req.get_header_value("Content-Type", i);
        seen_.push_back(req.method + " " + req.target + " [" + types + "] " + req.body);
        if (req.method == "POST") checks_.push_back(req);
    }

    engine::testkit::LocalServer server_;
    // Bound to the routes of `server_`, so `server_` has to be declared first, since members are
    // initialised in that order.
    httplib::Server& svr_ = server_.Routes();
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    std::vector<std::string> seen_;
    std::vector<httplib::Request> checks_;
};

class ContentScreenIntegrationTest : public ContentScreenFixture {
protected:
    // The transport is chosen here and not in SetUp because the base SetUp already builds the
    // engine with it.
    ContentScreenIntegrationTest() {
        // nothing may leave this machine, whatever the environment says
        for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        transport = std::make_shared<engine::CurlWeb>();
    }
    void SetUp() override {
        ContentScreenFixture::SetUp();
        // Must follow the base SetUp, which sets this address to kFirst; the loader reads it only
        // once frames run.
        content::Servers::first = server.Base();
    }
    void TearDown() override {
        ContentScreenFixture::TearDown();
        // the client goes first, so the server need not wait out kept-alive connections
        transport.reset();
    }

    BookServer server;
};

TEST_F(ContentScreenIntegrationTest, BookOfTwoPagesBecomesTwoPagesWithTheirSurfaces) {
    const std::string code = "3f8a1c0e9b7d4a2f6e5c1b0a9d8e7f6a";
    Variabili_Globali::Cod = code;
    AddLoadTracker();

    // Two targets mean both pictures arrived. As clip0 is still held back, the one finished
    // download can only be clip1.
    ASSERT_TRUE(RunUntil(*rt, [&] {
        return tracker->Targets().size() == 2 && Lines("Video downloaded to: ").size() == 1;
    }));
    EXPECT_EQ(ClipFile(), kClip1);
    server.Release();
    ASSERT_TRUE(RunUntil(*rt, [&] { return Lines("Video downloaded to: ").size() == 2; }));
    EXPECT_EQ(ClipFile(), kClip0) << "the clip whose download completed last";
    ASSERT_TRUE(RunUntil(*rt, [&] { return scan->ActiveSelf(); }));

    // Width is fixed at 0.1 and depth follows the picture's shape: 40 x 60 gives 0.1 * 60 / 40 =
    // 0.15, and 60 x 30 gives 0.1 * 30 / 60 = 0.05.
    struct {
        const char* marker;
        engine::Vec3 scale;
        std::string clip;
    } pages[] = {
        {"Marker0", {0.1f, 1, 0.15f}, "clip0.mp4"},
        {"Marker1", {0.1f, 1, 0.05f}, "clip1.mp4"},
    };
    for (auto& p : pages) {
        SCOPED_TRACE(p.marker);
        auto* marker = Find(p.marker);
        ASSERT_NE(marker, nullptr);
        ASSERT_GE(marker->ChildCount(), 1u);
        auto& video = marker->GetChild(0);
        EXPECT_EQ(video.Name(), "Video");
        EXPECT_TRUE(video.ActiveInHierarchy());
        EXPECT_FLOAT_EQ(video.GetTransform().localScale.x, p.scale.x);
        EXPECT_EQ(video.GetTransform().localScale.y, 1.0f);
        EXPECT_FLOAT_EQ(video.GetTransform().localScale.z, p.scale.z);
        // Each surface plays from its own server address, not from the shared clip file, so it
        // does not matter which clip was saved last.
        EXPECT_EQ(video.GetComponent<engine::VideoPlayer>()->url, server.Base() + "clip/" + p.clip);
    }
    EXPECT_FALSE(canvas->ActiveSelf());
    EXPECT_EQ(Variabili_Globali::valori, "x|page0.png|clip0.mp4#x|page1.png|clip1.mp4#");
    EXPECT_THAT(logs.Errors(), IsEmpty());
    // The exact list also proves that each picture and clip is fetched once and that the cover is
    // not requested at all.
    EXPECT_THAT(server.Seen(), ElementsAre("GET /clip/clip0.mp4 [] ", "GET /clip/clip1.mp4 [] ",
                                           "GET /thumbnailer/targets/page0.png [] ",
                                           "GET /thumbnailer/targets/page1.png [] ",
                                           "POST /checkapp.php?cod=" + code +
                                               " [application/x-www-form-urlencoded] "));
}

TEST_F(ContentScreenIntegrationTest, CodeReachesTheServerPercentEncoded) {
    Variabili_Globali::Cod = "a&b #c";
    AddLoadTracker();
    // The loading canvas goes away once the check's answer has been handled, so by then the
    // request has been recorded.
    ASSERT_TRUE(RunUntil(*rt, [&] { return !canvas->ActiveSelf(); }));
    auto checks = server.Checks();
    ASSERT_EQ(checks.size(), 1u);
    // Unencoded, the & would start a second parameter and the # would cut off the rest. The server
    // decodes the value back to the original code, in a single parameter.
    EXPECT_EQ(checks[0].target, "/checkapp.php?cod=a%26b%20%23c");
    ASSERT_EQ(checks[0].params.size(), 1u);
    EXPECT_EQ(checks[0].get_param_value("cod"), "a&b #c");
    // TearDown runs before the server's destructor, so clip0 is let go here to keep a pending
    // download from delaying it.
    server.Release();
}

}  // namespace
