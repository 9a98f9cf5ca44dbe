/*
 * Drives the LoadTracker component from the code check to finished pages, with a scripted server
 * and hand-stepped frames. The first frame sends the check, the second reads the answer and
 * requests a clip and a picture for each complete entry, and the third handles the downloads. A
 * clip is written to a file, while a picture becomes a tracker target whose Video child is copied
 * from a template. Answers have to be scripted before the frame that needs them. The failure tests
 * show how far a fault reaches: a bad entry ends the list, while a failed download leaves the
 * others alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/content/ContentScreenFixture.h"

using content::CheckAddress;
using content::ClipAddress;
using content::TargetAddress;
using engine::WebResult;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class LoadTrackerTest : public ContentScreenFixture {};

TEST_F(LoadTrackerTest, TwoEntriesBecomeTwoPagesWithTheirSurfaces) {
    Variabili_Globali::Cod = "3f8a";
    AnswerBook(kFirst, "3f8a", {{"p0.png", "c0.mp4"}, {"p1.png", "c1.mp4"}});
    AddLoadTracker();

    // The first frame only sends the check; its answer is not seen until the next one.
    Step(0.05);
    ASSERT_THAT(web->Urls(), ElementsAre(std::string(kFirst) + "checkapp.php?cod=3f8a"));
    const auto& check = web->Requests()[0];
    EXPECT_EQ(check.method, engine::WebMethod::Post);
    EXPECT_EQ(check.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(check.hasBody());

    Step(0.05);  // the answer: all four downloads go out in this frame
    EXPECT_THAT(web->Urls(),
                ElementsAre(CheckAddress(kFirst, "3f8a"), ClipAddress(kFirst, "c0.mp4"),
                            TargetAddress(kFirst, "p0.png"), ClipAddress(kFirst, "c1.mp4"),
                            TargetAddress(kFirst, "p1.png")));
    EXPECT_EQ(Variabili_Globali::valori, "x|p0.png|c0.mp4#x|p1.png|c1.mp4#");
    EXPECT_FALSE(canvas->ActiveSelf());
    // The requests are out, but a target needs its picture, so none exists yet.
    EXPECT_TRUE(tracker->Targets().empty());

    Step(0.05);  // the downloads complete
    std::string file = files->DataFolder() + "/Resources";
    EXPECT_THAT(logs.Infos(), ElementsAre("CaricoDati", "Carico immagine 1", "Carico immagine 2",
                                          "Video downloaded to: " + file,
                                          "Target with video player created for: p0.png",
                                          "Video downloaded to: " + file,
                                          "Target with video player created for: p1.png"));
    // Both clips are written to the same path, so the one that completes last is what remains.
    EXPECT_EQ(ClipFile(), "bytes of c1.mp4");
    EXPECT_THAT(logs.Errors(), IsEmpty());

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Marker names count from 0, while the "Carico immagine" lines count from 1.
        auto* marker = Find("Marker" + std::to_string(i));
        ASSERT_NE(marker, nullptr);
        auto* target = marker->GetComponent<engine::ImageTarget>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->TargetName(), "p" + std::to_string(i) + ".png");
        EXPECT_NE(marker->GetComponent<ImgTargetHandler>(), nullptr);
        ASSERT_EQ(marker->ChildCount(), 1u);
        auto& video = marker->GetChild(0);
        EXPECT_EQ(video.Name(), "Video");
        // The template is inactive, so the copy has to be switched on by itself. Its scale is a
        // tenth of the printed size, with the height on z: 60 / 40 = 1.5 gives 0.15, and y stays
        // 1.
        EXPECT_TRUE(video.ActiveSelf());
        // a 40 x 60 picture at a printed width of 1 measures (1, 1.5)
        EXPECT_EQ(video.GetTransform().localScale, (engine::Vec3{0.1f, 1, 0.15f}));
        // The player streams from the server address and not from the downloaded file, which the
        // pages share.
        EXPECT_EQ(video.GetComponent<engine::VideoPlayer>()->url,
                  ClipAddress(kFirst, "c" + std::to_string(i) + ".mp4"));
    }
    EXPECT_FALSE(model->ActiveSelf()) << "the template itself stays as it was";
}

// One raw answer and what the loader must make of it. Requests, log lines, error and stored list
// are given separately because a list that fails halfway has already produced some of them.
struct ListCase {
    const char* name;
    std::string answer;
    std::vector<std::string> downloads;  // after the check, in order
    // Can be one more than the pages requested, because the line is written before the entry's
    // fields are read.
    int loaded;                          // "Carico immagine " lines
    bool fails;                          // an error line ends the check task
    bool canvasHidden;
    std::string valori;  // the stored target list afterwards
    friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
};

class TargetListTest : public LoadTrackerTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(TargetListTest, EntriesAreReadUpToTheFirstIncompleteOne) {
    const auto& c = GetParam();
    Variabili_Globali::valori = "old";
    // The shared code is empty in this test, so the check goes out with nothing after "cod=" and
    // the answer is scripted for that address.
    AnswerCheck(kFirst, "", c.answer);
    AddLoadTracker();
    StartAndAnswer();

    std::vector<std::string> sent = web->Urls();
    // The check is the first request; what remains are the downloads.
    sent.erase(sent.begin());
    EXPECT_EQ(sent, c.downloads);
    EXPECT_EQ(Lines("Carico immagine ").size(), std::size_t(c.loaded));
    EXPECT_EQ(logs.Errors().size(), c.fails ? 1u : 0u) << testing::PrintToString(logs.Errors());
    EXPECT_EQ(canvas->ActiveSelf(), !c.canvasHidden);
    EXPECT_EQ(Variabili_Globali::valori, c.valori);
    // the downloads fail (nothing answers them); only the task shows the hint
    WaitForScanHint(!c.fails);
}

// Builds the addresses a list of complete entries must produce. The pairs name the picture first,
// as the entries do, but the loader requests the clip first, so the two are swapped here.
std::vector<std::string> Pages(std::initializer_list<std::pair<const char*, const char*>> p) {
    std::vector<std::string> out;
    for (auto& [picture, clip] : p) {
        out.push_back(ClipAddress(ContentScreenFixture::kFirst, clip));
        out.push_back(TargetAddress(ContentScreenFixture::kFirst, picture));
    }
    return out;
}

// A '#' closes an entry, and text after the last '#' is not read: "a|p0|c0#a|p1|c1" gives one page
// and "a|p0|c0" none. Fields after the third are ignored. In "a|p0|c0##a|p1|c1#" the second entry
// is empty, so "Carico immagine 2" is logged, reading fails and p1 is never requested. The whole
// list is stored before the entries are read, so valori holds it even when one of them fails.
INSTANTIATE_TEST_SUITE_P(
    Answers, TargetListTest,
    ::testing::Values(ListCase{"NoTrailingHash", "c[a|p0|c0#a|p1|c1", Pages({{"p0", "c0"}}), 1,
                               false, true, "a|p0|c0#a|p1|c1"},
                      ListCase{"NoHash", "c[a|p0|c0", {}, 0, false, true, "a|p0|c0"},
                      ListCase{"EmptyList", "c[", {}, 0, false, true, ""},
                      ListCase{"SecondBracketEndsTheList", "c[a|p0|c0#[a|p1|c1#",
                               Pages({{"p0", "c0"}}), 1, false, true, "a|p0|c0#"},
                      ListCase{"FourFields", "c[a|p0|c0|more|x#", Pages({{"p0", "c0"}}), 1, false,
                               true, "a|p0|c0|more|x#"},
                      ListCase{"LeadingBracket", "[a|p0|c0#", Pages({{"p0", "c0"}}), 1, false, true,
                               "a|p0|c0#"},
                      ListCase{"TwoHashesInARow", "c[a|p0|c0##a|p1|c1#", Pages({{"p0", "c0"}}), 2,
                               true, true, "a|p0|c0##a|p1|c1#"},
                      ListCase{"EntryWithTwoFields", "c[a|p0|c0#a|p1#a|p2|c2#",
                               Pages({{"p0", "c0"}}), 2, true, true, "a|p0|c0#a|p1#a|p2|c2#"},
                      ListCase{"NoBracket", "cover.png", {}, 0, true, false, "old"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadTrackerTest, UnusableCheckReadsNothingButStillShowsTheScanHint) {
    for (auto result : {WebResult::ConnectionError, WebResult::ProtocolError}) {
        SCOPED_TRACE(int(result));
        // GoogleTest has already called this once. Calling it again gives each result a fresh
        // server and scene, without which the count of one request would fail on the second round.
        SetUp();
        engine::testkit::ScriptedAnswer a;
        a.result = result;
        a.status = result == WebResult::ProtocolError ? 404 : 0;
        // This body would yield one page if it were read, so the empty valori below proves that
        // the result is examined before the text.
        a.body = "c[a|p0|c0#";
        web->Answer(CheckAddress(kFirst, ""), a);
        AddLoadTracker();
        StartAndAnswer();
        EXPECT_EQ(web->Urls().size(), 1u);
        EXPECT_EQ(Variabili_Globali::valori, "");
        EXPECT_TRUE(canvas->ActiveSelf());
        EXPECT_THAT(logs.Infos(), ElementsAre("CaricoDati"));
        WaitForScanHint(true);
        // A failed check must also release its request.
        EXPECT_EQ(web->InFlight(), 0u);
    }
}

TEST_F(LoadTrackerTest, DataProcessingErrorStillCountsAsAnAnswer) {
    engine::testkit::ScriptedAnswer a;
    // Unlike a connection or protocol error, this result does not stop the loader, and the body is
    // parsed as usual.
    a.result = WebResult::DataProcessingError;
    a.body = "c[a|p0|c0#";
    web->Answer(CheckAddress(kFirst, ""), a);
    AddLoadTracker();
    StartAndAnswer();
    EXPECT_EQ(Variabili_Globali::valori, "a|p0|c0#");
    EXPECT_THAT(web->Urls(), ElementsAre(CheckAddress(kFirst, ""), ClipAddress(kFirst, "c0"),
                                         TargetAddress(kFirst, "p0")));
}

TEST_F(LoadTrackerTest, CheckCarriesTheCodeReadAtStartPercentEncoded) {
    // Characters with a meaning in an address are escaped so that the code stays one parameter
    // value: "a&b=c" becomes "a%26b%3Dc". Dots are left alone, but slashes turn into %2F.
    struct {
        std::string code, sent;
    } cases[] = {
        {"", "checkapp.php?cod="},
        {"3f8a1c0e9b7d4a2f6e5c1b0a9d8e7f6a", "checkapp.php?cod=3f8a1c0e9b7d4a2f6e5c1b0a9d8e7f6a"},
        {"a&b=c", "checkapp.php?cod=a%26b%3Dc"},
        {"x#frag", "checkapp.php?cod=x%23frag"},
        {"two words", "checkapp.php?cod=two%20words"},
        {"../../etc", "checkapp.php?cod=..%2F..%2Fetc"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        Variabili_Globali::Cod = c.code;
        AddLoadTracker();
        Step();
        // The second frame runs with another code, yet there is still a single request, and it
        // carries the first one. The code is read once, at the start.
        Variabili_Globali::Cod = "changed later";
        Step();
        ASSERT_EQ(web->Urls().size(), 1u);
        EXPECT_EQ(web->Urls()[0], kFirst + c.sent);
    }
}

// Each page loses one of its two downloads, which shows that clip and picture are independent:
// page 0 gets its clip but no marker, page 1 its marker but no clip file.
TEST_F(LoadTrackerTest, FailedDownloadsAreLoggedAndTheRestGoesOn) {
    AnswerCheck(kFirst, "", "c[x|p0|c0#x|p1|c1#");
    engine::testkit::ScriptedAnswer missing;
    missing.result = WebResult::ProtocolError;
    missing.status = 404;
    missing.error = "HTTP/1.1 404 Not Found";
    web->Answer(TargetAddress(kFirst, "p0"), missing);  // page 0 has no picture
    AnswerClip(kFirst, "c0", "clip zero");
    AnswerPicture(kFirst, "p1", 20, 20);
    web->Answer(ClipAddress(kFirst, "c1"), missing);  // page 1 has no clip
    AddLoadTracker();
    StartAndAnswer();
    // StartAndAnswer ends with the downloads sent; this further frame completes them.
    Step();

    std::string file = files->DataFolder() + "/Resources";
    // A failed download is an information line holding the server's error text, not an error line.
    // The outcomes follow the order of the requests: clip 0, picture 0, clip 1, picture 1.
    EXPECT_THAT(logs.Infos(),
                ElementsAre("CaricoDati", "Carico immagine 1", "Carico immagine 2",
                            "Video downloaded to: " + file, "HTTP/1.1 404 Not Found",
                            "HTTP/1.1 404 Not Found", "Target with video player created for: p1"));
    EXPECT_THAT(logs.Errors(), IsEmpty());
    EXPECT_EQ(Find("Marker0"), nullptr);
    ASSERT_NE(Find("Marker1"), nullptr);
    EXPECT_EQ(ClipFile(), "clip zero") << "a failed clip leaves the file as it was";
    // the page without a downloaded clip still streams from the server
    EXPECT_EQ(Find("Marker1")->GetChild(0).GetComponent<engine::VideoPlayer>()->url,
              ClipAddress(kFirst, "c1"));
    EXPECT_EQ(web->InFlight(), 0u);
}

TEST_F(LoadTrackerTest, UnwritableClipFolderEndsTheClipDownloadWithAnErrorLine) {
    AnswerBook(kFirst, "", {{"p0", "c0"}});
    AddLoadTracker();
    StartAndAnswer();
    // Removed once the requests are out but before they complete, so the only thing that can fail
    // is writing the clip.
    std::filesystem::remove_all(files->DataFolder());
    Step();
    ASSERT_EQ(logs.Errors().size(), 1u);
    EXPECT_THAT(logs.Errors()[0], ::testing::HasSubstr("/Resources"));
    EXPECT_TRUE(Lines("Video downloaded to: ").empty());
    EXPECT_NE(Find("Marker0"), nullptr) << "the picture download is not affected";
    // The request is released even though its task ended with an error.
    EXPECT_EQ(web->InFlight(), 0u);
}

TEST_F(LoadTrackerTest, MissingTemplateFailsTheTargetAfterItsHandlerWasAdded) {
    AnswerBook(kFirst, "", {{"p0", "c0"}});
    auto& loader = AddLoadTracker();
    // The empty reference goes unnoticed until the picture has arrived and the surface is to be
    // copied, which is why the target and its handler already exist by then.
    loader.Model.Reset();
    StartAndAnswer();
    Step();
    ASSERT_EQ(logs.Errors().size(), 1u);
    EXPECT_TRUE(Lines("Target with video player created for: ").empty());
    // what the steps before made stays: a target with its handler, not yet renamed
    auto* target = tracker->Find("p0");
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target->GetComponent<ImgTargetHandler>(), nullptr);
    // The new name would be "Marker0"; the failure comes before the renaming, so the target still
    // carries its picture's name.
    EXPECT_EQ(target->Name(), "p0");
    EXPECT_EQ(target->Object().ChildCount(), 0u);
}

TEST_F(LoadTrackerTest, SpinnerTurnsMinus120DegreesPerSecondForTheScreensLife) {
    AnswerCheck(kFirst, "", "c[");
    AddLoadTracker();
    Step(0.5);
    // Angles are reported from 0 to 360. After 0.5 s the spinner stands at -60, read as 300, and
    // after 1 s in total at -120, read as 240.
    EXPECT_NEAR(spinner->GetTransform().LocalEulerAngles().z, 300, 1e-3);
    Step(0.25);
    EXPECT_FALSE(canvas->ActiveSelf());
    Step(0.25);  // the canvas is hidden; the spinner goes on
    EXPECT_NEAR(spinner->GetTransform().LocalEulerAngles().z, 240, 1e-3);
}

TEST_F(LoadTrackerTest, ScanHintSwitchAndReset) {
    auto& loader = AddLoadTracker();
    loader.FI();
    // A second call must leave the hint on: this sets a state and does not toggle it.
    loader.FI();
    EXPECT_TRUE(scan->ActiveSelf());
    loader.FO();
    EXPECT_FALSE(scan->ActiveSelf());

    settings->SetString("COD", "3f8a");
    // The key is kept with an empty text instead of being deleted, and nothing is saved at this
    // point. The scene change is only requested here and takes effect in the next frame.
    loader.Azzera();
    EXPECT_TRUE(settings->HasKey("COD"));
    EXPECT_EQ(settings->GetString("COD", "missing"), "");
    EXPECT_EQ(settings->SaveCount(), 0);
    EXPECT_EQ(rt->PendingScene(), "Scan");
    Step();
    EXPECT_EQ(rt->ActiveScene().Name(), "Scan");
}

}  // namespace
