/*
 * Runs the Intro component against a scripted web server, tracker and canvas and checks its
 * requests, its log lines, the shared Variabili_Globali and which scene objects are visible
 * afterwards. A loading test scripts the server's answers, adds the component with AddIntro and
 * then steps frames. The first frame sends the code check, and a usable answer stores the page
 * list and hides the canvas. Page downloads also need the tracker's initialisation notice, so the
 * tests let that notice come before the answer, after it, or as a failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "tests/content/ContentScreenFixture.h"

using content::CheckAddress;
using content::ClipAddress;
using content::TargetAddress;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class IntroTest : public ContentScreenFixture {
protected:
    // Read while the fixture is being built, so a test can script the answer for this code before
    // Intro exists.
    std::string code = Intro::BuiltinCode();

    // Drops the check requests and keeps the rest in sending order, so a test can compare clip and
    // picture addresses alone.
    std::vector<std::string> Downloads() const {
        auto urls = web->Urls();
        std::erase_if(urls, [](const std::string& u) { return u.find("checkapp.php") != u.npos; });
        return urls;
    }
};

TEST_F(IntroTest, ChecksItsBuiltInCodeWithTheSecondServer) {
    EXPECT_TRUE(std::regex_match(code, std::regex("[0-9a-f]{32}")));
    // A value left by an earlier screen must lose: Intro already holds its built-in code when
    // added, and the shared variable has been replaced by it after the first frame.
    Variabili_Globali::Cod = "what the start would pass";
    auto& intro = AddIntro();
    EXPECT_EQ(intro.Cod, code);
    Step();
    ASSERT_THAT(web->Urls(), ElementsAre(std::string(kSecond) + "checkapp.php?cod=" + code));
    EXPECT_EQ(web->Requests()[0].method, engine::WebMethod::Post);
    EXPECT_EQ(web->Requests()[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(web->Requests()[0].hasBody());
    EXPECT_EQ(Variabili_Globali::Cod, code);
    EXPECT_THAT(logs.Infos(), ElementsAre("CaricoDati"));

    // a content loader started afterwards checks the variant's code
    AddLoadTracker();
    Step();
    EXPECT_EQ(web->Urls().back(), CheckAddress(kFirst, code));
}

TEST_F(IntroTest, CodeGivenByTheSceneIsPercentEncoded) {
    // Set between adding and the first frame, so this only works because Intro reads its field no
    // earlier than that frame.
    AddIntro().Cod = "a&b #c";
    Step();
    EXPECT_THAT(web->Urls(), ElementsAre(std::string(kSecond) + "checkapp.php?cod=a%26b%20%23c"));
    // The encoding is applied to the address alone. In "a&b #c" the '&' becomes %26, the space %20
    // and the '#' %23, while the shared variable keeps the plain text.
    EXPECT_EQ(Variabili_Globali::Cod, "a&b #c");
}

TEST_F(IntroTest, FailedCheckNeverRunsTheLoop) {
    AddIntro();
    StartAndAnswer();  // nothing answers: a connection error
    // The notice arrives after the check has failed and must find nothing to run. The canvas stays
    // up, yet the scan hint still comes on.
    tracker->SetInitialized();
    EXPECT_THAT(Downloads(), IsEmpty());
    EXPECT_TRUE(canvas->ActiveSelf());
    EXPECT_EQ(Variabili_Globali::valori, "");
    WaitForScanHint(true);
}

TEST_F(IntroTest, TrackerAlreadyInitialisedRunsTheLoopBeforeTheCanvasIsHidden) {
    AnswerBook(kSecond, code, {{"p0", "c0"}, {"p1", "c1"}});
    tracker->SetInitialized();
    bool canvasAtLoop = false;
    // After StartAndAnswer the canvas is already hidden, so the order can only be seen from inside
    // the loop. The sink samples the canvas at the moment the first page's line is written.
    int sink = engine::Log::Written().Add([&](const engine::LogLine& l) {
        if (l.text == "Carico immagine 1") canvasAtLoop = canvas->ActiveSelf();
    });
    AddIntro();
    StartAndAnswer();
    // The sink refers to a local variable, so it has to go before this function returns.
    engine::Log::Written().Remove(sink);
    EXPECT_TRUE(canvasAtLoop);
    EXPECT_FALSE(canvas->ActiveSelf());
    EXPECT_THAT(Downloads(), ElementsAre(ClipAddress(kSecond, "c0"), TargetAddress(kSecond, "p0"),
                                         ClipAddress(kSecond, "c1"), TargetAddress(kSecond, "p1")));
    WaitForScanHint(true);
}

TEST_F(IntroTest, LoopWaitsForTheInitializedNotification) {
    AnswerBook(kSecond, code, {{"p0", "c0"}});
    // the page handlers reach the scan hint through the content loader on "Azioni"
    auto& hint = rt->ActiveScene().Create("AzioniHint");
    // This loader is here for its Scan reference. It is disabled before the first frame, and the
    // downloads expected below all go to Intro's server.
    AddLoadTracker().Scan = &hint;
    azioni->GetComponent<LoadTracker>()->SetEnabled(false);
    AddIntro();
    StartAndAnswer();
    EXPECT_FALSE(canvas->ActiveSelf()) << "hidden at once";
    // Hiding the canvas and showing the hint do not wait for the tracker; the downloads do.
    EXPECT_THAT(Downloads(), IsEmpty());
    WaitForScanHint(true);

    tracker->SetInitialized();
    EXPECT_THAT(Downloads(), ElementsAre(ClipAddress(kSecond, "c0"), TargetAddress(kSecond, "p0")));
    Step();  // downloads complete
    auto* marker = Find("Marker0");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetChild(0).GetComponent<engine::VideoPlayer>()->url,
              ClipAddress(kSecond, "c0"));
    EXPECT_EQ(ClipFile(), "bytes of c0") << "written to the data folder";

    tracker->SetStatus("p0", engine::TargetStatus::Tracked);
    Step();
    EXPECT_FALSE(hint.ActiveSelf());
    EXPECT_TRUE(scan->ActiveSelf()) << "tracking never switches Intro's own hint";
}

TEST_F(IntroTest, InitialisationFailureStillRunsTheLoop) {
    AnswerBook(kSecond, code, {{"p0", "c0"}});
    AddIntro();
    StartAndAnswer();
    // A failed initialisation releases the waiting loop just as a successful one does.
    tracker->SetInitFailed("no camera");
    EXPECT_THAT(Downloads(), ElementsAre(ClipAddress(kSecond, "c0"), TargetAddress(kSecond, "p0")));
}

// One raw answer to the check and the state it must leave. The error, the canvas and the hint are
// separate fields because a failing loop still hides the canvas and shows the hint.
struct AnswerCase {
    const char* name;
    std::string answer;
    std::string valori;
    std::vector<std::string> downloads;
    bool error;
    bool canvasHidden;
    bool scanHint;
    // GoogleTest finds this by argument-dependent lookup; without it a failing case would be
    // reported as a dump of bytes instead of its name.
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class IntroAnswerTest : public IntroTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(IntroAnswerTest, AnswerDecidesStoreLoopCanvasAndHint) {
    const auto& c = GetParam();
    // A non-empty start value tells an answer that stores an empty list from one that stores
    // nothing.
    Variabili_Globali::valori = "old";
    AnswerCheck(kSecond, code, c.answer);
    tracker->SetInitialized();
    AddIntro();
    StartAndAnswer();
    EXPECT_EQ(Variabili_Globali::valori, c.valori);
    EXPECT_EQ(Downloads(), c.downloads);
    EXPECT_EQ(logs.Errors().size(), c.error ? 1u : 0u);
    EXPECT_EQ(canvas->ActiveSelf(), !c.canvasHidden);
    WaitForScanHint(c.scanHint);
}

// The stored list runs from the first '[' to the next one or the end, so "c[a|p0|c0#[a|p1|c1#"
// stores "a|p0|c0#" and yields one page. In the case with the short entry "a|p1", page p0 is
// already requested when the failure comes, and p2 is never reached. Without a bracket the failure
// comes before the store, so "old" survives.
INSTANTIATE_TEST_SUITE_P(
    Answers, IntroAnswerTest,
    ::testing::Values(AnswerCase{"EmptyList", "c[", "", {}, false, true, true},
                      AnswerCase{"SecondBracket",
                                 "c[a|p0|c0#[a|p1|c1#",
                                 "a|p0|c0#",
                                 {ClipAddress(ContentScreenFixture::kSecond, "c0"),
                                  TargetAddress(ContentScreenFixture::kSecond, "p0")},
                                 false,
                                 true,
                                 true},
                      // the loop's failure stays in the tracker's notification: the task goes on
                      AnswerCase{"EntryWithTwoFields",
                                 "c[a|p0|c0#a|p1#a|p2|c2#",
                                 "a|p0|c0#a|p1#a|p2|c2#",
                                 {ClipAddress(ContentScreenFixture::kSecond, "c0"),
                                  TargetAddress(ContentScreenFixture::kSecond, "p0")},
                                 true,
                                 true,
                                 true},
                      AnswerCase{"NoBracket", "cover.png", "old", {}, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntroTest, AnswerWithoutBracketSubscribesNothing) {
    AnswerCheck(kSecond, code, "cover.png");
    AddIntro();
    StartAndAnswer();
    // The notice follows the failed answer here, the reverse of the parameterised case. The error
    // count stays at one, so no loop was waiting for it.
    tracker->SetInitialized();
    EXPECT_THAT(Downloads(), IsEmpty());
    EXPECT_EQ(logs.Errors().size(), 1u);
}

TEST_F(IntroTest, ScanHintSwitch) {
    auto& intro = AddIntro();
    // Both switches act at once; no frame runs between the call and the check.
    intro.FI();
    EXPECT_TRUE(scan->ActiveSelf());
    intro.FO();
    EXPECT_FALSE(scan->ActiveSelf());
}

}  // namespace
