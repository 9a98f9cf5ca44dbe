/*
 * Checks the scripted web service that answers requests from prepared replies instead of a
 * network. A probe component sends a request from a task, the clock steps frames, and the outcome
 * is filled in when the task resumes. Replies are looked up by address and may be delayed by
 * frames, held until released, or used in turn. The service also keeps count of requests in flight
 * and aborted, and a list of those sent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/services/WebRequest.h"
#include "engine/testing/ManualClock.h"
#include "engine/testing/ScriptedWeb.h"
#include "engine/testing/WebProbe.h"

using namespace engine;

namespace {

using Outcome = testkit::WebOutcome;
using Fetcher = testkit::WebProbe;

class ScriptedWebTest : public ::testing::Test {
protected:
    // The engine gets the same web object that the tests script, and the probe is placed in the
    // active scene so that its tasks run with the engine's frames.
    ScriptedWebTest() {
        Services s;
        s.web = web;
        rt = std::make_unique<Engine>(std::move(s));
        clk = std::make_unique<testkit::ManualClock>(*rt);
        fetcher = &rt->ActiveScene().Create("fetcher").AddComponent<Fetcher>();
    }

    // Sends a GET from a task; the outcome fills in when the task resumes.
    std::unique_ptr<Outcome> Send(const std::string& url) {
        auto out = std::make_unique<Outcome>();
        // The task keeps a bare pointer to the outcome, so the caller must hold on to the returned
        // object until the task has finished or been stopped.
        fetcher->StartTask(fetcher->Run(WebRequest::Get(url), out.get()));
        return out;
    }

    // Declared ahead of the engine and the clock, which are torn down before it; the clock, built
    // on the engine, goes first.
    std::shared_ptr<testkit::ScriptedWeb> web = std::make_shared<testkit::ScriptedWeb>();
    std::unique_ptr<Engine> rt;
    std::unique_ptr<testkit::ManualClock> clk;
    Fetcher* fetcher = nullptr;
};

TEST_F(ScriptedWebTest, AnAnswerArrivesAfterItsDelayInFrames) {
    for (int delay : {0, 1, 3}) {
        std::string url = "http://books.test/delay/" + std::to_string(delay);
        testkit::ScriptedAnswer a;
        a.body = "late";
        a.delayFrames = delay;
        web->Answer(url, a);

        auto sentIn = Time::FrameCount();
        auto out = Send(url);
        // With a delay of 3 the outcome stays open for three steps and is done in the fourth. With
        // 0 this loop is skipped and the answer still takes one frame.
        for (int i = 0; i < delay; ++i) {
            clk->Step(0.016);
            EXPECT_FALSE(out->done) << "delay " << delay << ", frame " << i;
        }
        clk->Step(0.016);
        ASSERT_TRUE(out->done) << "delay " << delay;
        // Sent in frame F, an answer with delay d resumes the task in frame F + d + 1.
        EXPECT_EQ(out->frame, sentIn + delay + 1);
        EXPECT_EQ(out->result, WebResult::Success);
        EXPECT_EQ(out->text, "late");
        EXPECT_EQ(web->InFlight(), 0u);
    }
}

TEST_F(ScriptedWebTest, AHeldAnswerWaitsForItsOwnRelease) {
    testkit::ScriptedAnswer held;
    held.body = "released";
    held.held = true;
    web->Answer("http://books.test/held", held);
    web->AnswerText("http://books.test/other", "other");

    auto out = Send("http://books.test/held");
    clk->Steps(5, 0.016);
    // Releasing another address must not free this request, however many frames have passed.
    web->Release("http://books.test/other");
    clk->Step(0.016);
    EXPECT_FALSE(out->done);
    EXPECT_EQ(web->InFlight(), 1u);

    web->Release("http://books.test/held");
    // Read after the release but before the step, to show that the answer comes in the very next
    // frame and not during Release itself.
    auto releasedIn = Time::FrameCount();
    clk->Step(0.016);
    ASSERT_TRUE(out->done);
    EXPECT_EQ(out->frame, releasedIn + 1);
    EXPECT_EQ(out->text, "released");
    EXPECT_EQ(web->Aborted(), 0u);
}

// Three answers are queued for one address and four requests are sent; the fourth gets "three"
// again.
TEST_F(ScriptedWebTest, AnswersAreUsedInTurnThenTheLastIsKept) {
    const std::string url = "http://books.test/turns";
    web->AnswerText(url, "one");
    testkit::ScriptedAnswer failed;
    failed.result = WebResult::ProtocolError;
    failed.status = 404;
    web->Answer(url, failed);
    web->AnswerText(url, "three");

    struct Expect {
        WebResult result;
        std::string text;
    } expected[] = {{WebResult::Success, "one"},
                    {WebResult::ProtocolError, ""},
                    {WebResult::Success, "three"},
                    {WebResult::Success, "three"}};
    for (const auto& e : expected) {
        auto out = Send(url);
        clk->Step(0.016);
        ASSERT_TRUE(out->done);
        EXPECT_EQ(out->result, e.result);
        EXPECT_EQ(out->text, e.text);
        if (e.result == WebResult::ProtocolError) {
            // The error text is made from the status code, 404, and the body of this answer stays
            // empty.
            EXPECT_EQ(out->error, "HTTP/1.1 404 Error");
        }
    }
    // All four requests are listed, including the one that failed.
    EXPECT_EQ(web->Urls(), std::vector<std::string>(4, url));
}

TEST_F(ScriptedWebTest, ARequestReleasedInFlightCountsAsAborted) {
    testkit::ScriptedAnswer held;
    held.held = true;
    web->Answer("http://books.test/held", held);
    web->AnswerText("http://books.test/quick", "quick");

    auto out = Send("http://books.test/held");
    clk->Step(0.016);
    EXPECT_EQ(web->InFlight(), 1u);
    fetcher->StopAllTasks();  // the task's frame, and the request in it, go
    // The request leaves the count at once, without a frame having to run.
    EXPECT_EQ(web->InFlight(), 0u);
    clk->Step(0.016);
    EXPECT_EQ(web->Aborted(), 1u);
    // The stopped task does not resume, so its outcome is left unfilled even after another frame.
    EXPECT_FALSE(out->done);

    // One that completed and is then let go was not aborted.
    auto quick = Send("http://books.test/quick");
    // The second step gives the finished task a further frame, and the count of aborted requests
    // must still be 1 from the held one.
    clk->Steps(2, 0.016);
    ASSERT_TRUE(quick->done);
    EXPECT_EQ(web->Aborted(), 1u);
}

TEST_F(ScriptedWebTest, AnUnknownAddressGivesAConnectionError) {
    web->AnswerText("http://books.test/known", "known");
    auto out = Send("http://books.test/unknown");
    clk->Step(0.016);
    // No answer was prepared, yet the task doesn't hang: it resumes after one frame with an error
    // and an empty text.
    ASSERT_TRUE(out->done);
    EXPECT_EQ(out->result, WebResult::ConnectionError);
    EXPECT_NE(out->error, "");
    EXPECT_EQ(out->text, "");
    // The request is recorded although nothing answered it; the answer prepared for the other
    // address adds no entry.
    ASSERT_EQ(web->Requests().size(), 1u);
    EXPECT_EQ(web->Requests()[0].method, WebMethod::Get);
}

}  // namespace
