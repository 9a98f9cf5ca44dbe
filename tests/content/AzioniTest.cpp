/*
 * Drives the cover screens through an engine whose web answers, settings and clock are under the
 * test's control. CoverScene resets the shared variables and wires a screen; a test then stores a
 * code, scripts the answers, steps the clock and reads the label, picture, panel, log and
 * requests. For a stored code the first step sends the check, the second takes its answer and asks
 * for the cover, and the third shows the picture and begins the fade. The assertions depend on
 * this count of steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/Azioni.h"
#include "content/AzioniScanner.h"
#include "content/ContentServer.h"
#include "content/LoadTracker.h"
#include "content/Variabili_Globali.h"
#include "engine/engine.h"
#include "engine/testing/FakeDevice.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ManualClock.h"
#include "engine/testing/MemorySettings.h"
#include "engine/testing/ScriptedWeb.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

constexpr const char* kBase = "https://books.test/";

// A cover screen as a scene lays it out: a panel with the cover picture, a
// label for the code, and the screen component wired to them. The panel
// starts half shown and switched on, so a fade's first step is visible.
template <class Screen>
struct CoverScene {
    std::shared_ptr<testkit::MemorySettings> settings = std::make_shared<testkit::MemorySettings>();
    std::shared_ptr<testkit::ScriptedWeb> web = std::make_shared<testkit::ScriptedWeb>();
    Engine rt{Services{settings, web, nullptr, std::make_shared<testkit::FakeDevice>(), nullptr}};
    testkit::ManualClock clk{rt};
    testkit::LogCapture logs;
    ui::PanelGroup* panel = nullptr;
    ui::Picture* picture = nullptr;
    ui::Label* label = nullptr;
    Screen* screen = nullptr;

    CoverScene() {
        // These are globals that outlive a test, so without the reset a code or cover name from
        // one test could show up in the next.
        content::Servers::first = kBase;
        Variabili_Globali::Cod.clear();
        Variabili_Globali::copertina.clear();
        Variabili_Globali::valori.clear();
        // Empty scenes under the two names that the screen goes to. Tests read from PendingScene
        // which of them was asked for.
        rt.RegisterScene(content::kScanScene, [](Scene&) {});
        rt.RegisterScene(content::kContentScene, [](Scene&) {});

        auto& scene = rt.ActiveScene();
        auto& canvas = scene.Create<ui::RectTransform>("Canvas");
        auto& cover = scene.Create<ui::RectTransform>("Copertina", &canvas);
        panel = &cover.AddComponent<ui::PanelGroup>();
        panel->alpha = 0.5f;
        picture = &scene.Create<ui::RectTransform>("ImmagineCopertina", &cover)
                       .AddComponent<ui::Picture>();
        label = &scene.Create<ui::RectTransform>("Cod", &canvas).AddComponent<ui::Label>();
        label->text = "before";
        // The screen's start rule waits for the first clock step, so its fields can be filled in
        // here and still be changed by a test before that step.
        screen = &scene.Create("Azioni").AddComponent<Screen>();
        screen->ImmagineCopertina = picture;
        screen->Copertina = panel;
        screen->Cod = label;
    }

    void Store(const std::string& code) { settings->SetString("COD", code); }
    void AnswerCheck(const std::string& code, const std::string& body,
                     WebResult result = WebResult::Success) {
        testkit::ScriptedAnswer a;
        a.result = result;
        a.body = body;
        // With a protocol error the server has replied, so the answer carries a status.
        if (result == WebResult::ProtocolError) a.status = 404;
        web->Answer(std::string(kBase) + "checkapp.php?cod=" + code, a);
    }
    // A stored code whose check names the cover "c.png", which downloads.
    void StoreBookWithCover() {
        Store("0f3a");
        AnswerCheck("0f3a", "c.png[");
        AnswerCover("c.png");
    }
    void AnswerCover(const std::string& name) {
        // The sides differ, so a test that reads both would notice if they were swapped.
        web->AnswerPicture(std::string(kBase) + "cover/" + name, 4, 3);
    }
};

}  // namespace

TEST(Azioni, StartRuleLoadsScanWithoutAStoredCodeOrOnceShown) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        bool cd;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, false},
        {"empty text stored", "", false},
        {"CD given set", "0f3a", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CoverScene<Azioni> s;
        if (c.stored) s.Store(*c.stored);
        s.screen->CD = c.cd;
        s.AnswerCheck("0f3a", "c.png[");
        s.clk.Step(0.1);
        EXPECT_EQ(s.rt.PendingScene(), "Scan");
        // The fixture wrote this text, so finding it unchanged shows that the rule left without
        // touching the label.
        EXPECT_EQ(s.label->text, "before");
        EXPECT_EQ(s.screen->CD, c.cd);
        EXPECT_TRUE(s.web->Requests().empty());
    }
}

TEST(Azioni, AfterARestartEnteringOpensTheBookWhoseCoverIsShown) {
    CoverScene<Azioni> s;
    // Takes the place of the fixture's empty content scene, so that entering leads to a component
    // whose log line and request can be seen.
    s.rt.RegisterScene(content::kContentScene,
                       [](Scene& scene) { scene.Create("Azioni").AddComponent<LoadTracker>(); });
    s.StoreBookWithCover();
    s.clk.Steps(3, 0.1);
    ASSERT_NE(s.picture->texture, nullptr);

    s.screen->Accedi();
    s.clk.Step(0.1);
    EXPECT_TRUE(s.logs.Contains("CaricoDati"));
    // Nothing was scanned in this test and the fixture cleared the shared code, so the code in
    // this address can only go back to the stored one.
    EXPECT_EQ(s.web->Urls().back(), "https://books.test/checkapp.php?cod=0f3a");
}

TEST(Azioni, StartRuleShowsTheStoredCodeAndFetchesItsCover) {
    CoverScene<Azioni> s;
    s.Store("0f3a");
    s.AnswerCheck("0f3a", "c.png[x|t.jpg|v.mp4#");
    s.AnswerCover("c.png");

    s.clk.Step(0.1);
    EXPECT_EQ(s.rt.PendingScene(), "");
    EXPECT_EQ(s.label->text, "0f3a");
    EXPECT_TRUE(s.screen->CD);
    EXPECT_EQ(Variabili_Globali::Cod, "0f3a");
    ASSERT_EQ(s.web->Requests().size(), 1u);
    const auto& check = s.web->Requests()[0];
    EXPECT_EQ(check.method, WebMethod::Post);
    EXPECT_EQ(check.url, "https://books.test/checkapp.php?cod=0f3a");
    EXPECT_EQ(check.Header("Content-Type"), "application/x-www-form-urlencoded");
    // The request is a POST, yet the code travels in the address and nothing is sent as a body.
    EXPECT_FALSE(check.hasBody());

    s.clk.Step(0.1);  // the answer: the cover request goes out
    EXPECT_EQ(Variabili_Globali::copertina, "c.png");
    ASSERT_EQ(s.web->Requests().size(), 2u);
    EXPECT_EQ(s.web->Requests()[1].method, WebMethod::Get);
    EXPECT_EQ(s.web->Requests()[1].url, "https://books.test/cover/c.png");

    s.clk.Step(0.1);  // the picture: shown, and the fade begins
    ASSERT_NE(s.picture->texture, nullptr);
    EXPECT_EQ(s.picture->texture->Width(), 4);
    EXPECT_EQ(s.picture->texture->Height(), 3);
    // The fade drops the panel from 0.5 to 0 and then adds 1.4 a second: 1.4 x 0.1 = 0.14. Without
    // the drop this would be 0.64.
    EXPECT_NEAR(s.panel->alpha, 0.14f, 1e-5);
    EXPECT_EQ(s.logs.Infos(), (Strings{"Carico Dati", "Carico Copertina: 0f3a"}));
    EXPECT_TRUE(s.logs.Errors().empty());
}

TEST(Azioni, CheckAnswerNamesTheCoverUnlessItIsNotUsable) {
    struct Case {
        const char* what;
        WebResult result;
        std::string body;
        std::optional<std::string> cover;  // the cover request's address, if one is made
    };
    // A data-processing error is handled like a success and its body is used, while connection and
    // protocol errors end the work after the check. An empty answer still leads to a cover
    // request, with nothing after "cover/".
    const Case cases[] = {
        {"text before the first [", WebResult::Success, "c.png[x|t|v#[y", "cover/c.png"},
        {"no [", WebResult::Success, "solo.png", "cover/solo.png"},
        {"empty answer", WebResult::Success, "", "cover/"},
        {"data-processing error", WebResult::DataProcessingError, "d.png[x", "cover/d.png"},
        {"connection error", WebResult::ConnectionError, "", std::nullopt},
        {"protocol error", WebResult::ProtocolError, "e.png[x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CoverScene<Azioni> s;
        // An earlier name makes both outcomes visible: a usable answer replaces it, even with an
        // empty one, and a failed check leaves it alone.
        Variabili_Globali::copertina = "earlier.png";
        s.Store("0f3a");
        s.AnswerCheck("0f3a", c.body, c.result);
        // Skips the six characters of "cover/" to get the bare name.
        if (c.cover) s.AnswerCover(c.cover->substr(6));
        s.clk.Steps(3, 0.1);

        EXPECT_EQ(s.label->text, "0f3a");
        EXPECT_TRUE(s.screen->CD);
        auto urls = s.web->Urls();
        if (c.cover) {
            EXPECT_EQ(s.logs.Infos().at(0), "Carico Dati");
            EXPECT_EQ(Variabili_Globali::copertina, c.cover->substr(6));
            ASSERT_EQ(urls.size(), 2u);
            EXPECT_EQ(urls[1], kBase + *c.cover);
            EXPECT_NE(s.picture->texture, nullptr);
        } else {
            // A failed check leaves no line in the log at all, not even an error.
            EXPECT_TRUE(s.logs.Texts().empty());
            EXPECT_EQ(Variabili_Globali::copertina, "earlier.png");
            EXPECT_EQ(urls.size(), 1u);
            EXPECT_EQ(s.picture->texture, nullptr);
            EXPECT_FLOAT_EQ(s.panel->alpha, 0.5f);
        }
    }
}

TEST(Azioni, FailedCoverDownloadLogsItsErrorAndShowsNothing) {
    CoverScene<Azioni> s;
    s.Store("0f3a");
    s.AnswerCheck("0f3a", "c.png[");
    testkit::ScriptedAnswer missing;
    missing.result = WebResult::ProtocolError;
    missing.status = 404;
    missing.error = "HTTP/1.1 404 Not Found";
    s.web->Answer("https://books.test/cover/c.png", missing);

    const double dt = 1.0 / 16;  // exact in binary, so the 0.1 s wait ends in a known frame
    s.clk.Steps(3, dt);
    // The failed download's message is logged as information, which is why the list of errors
    // stays empty.
    EXPECT_EQ(s.logs.Infos(),
              (Strings{"Carico Dati", "Carico Copertina: 0f3a", "HTTP/1.1 404 Not Found"}));
    EXPECT_TRUE(s.logs.Errors().empty());
    EXPECT_EQ(s.picture->texture, nullptr);
    EXPECT_FLOAT_EQ(s.panel->alpha, 0.5f);
    EXPECT_TRUE(s.panel->interactable);
    EXPECT_TRUE(s.panel->blocksRaycasts);

    // the cover task still waits 0.1 s after its answer, then ends
    s.clk.Step(dt);
    // One step after the answer 0.0625 s have passed, less than the 0.1 s of the wait. The next
    // step makes it 0.125 s, and the task ends.
    EXPECT_EQ(s.rt.Tasks().Count(), 1u);
    s.clk.Step(dt);
    EXPECT_EQ(s.rt.Tasks().Count(), 0u);
}

TEST(Azioni, FadeAtATenthOfASecondTakesEightSteps) {
    CoverScene<Azioni> s;
    s.StoreBookWithCover();
    s.clk.Steps(2, 0.1);
    // Two steps only bring the check's answer and the cover request, so the loop below begins with
    // the fade's first step.
    ASSERT_EQ(s.picture->texture, nullptr);

    // Each step adds 0.14, so the seventh arrives at 0.98. The eighth would make 1.12 and is held
    // at exactly 1.
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        s.clk.Step(0.1);
        EXPECT_NEAR(s.panel->alpha, 0.14 * i, 1e-5);
        EXPECT_TRUE(s.panel->interactable);
        EXPECT_TRUE(s.panel->blocksRaycasts);
    }
    EXPECT_EQ(s.rt.Tasks().Count(), 1u);  // the fade, waiting for its next frame
    s.clk.Step(0.1);
    EXPECT_EQ(s.panel->alpha, 1.0f);
    EXPECT_TRUE(s.panel->interactable);
    EXPECT_TRUE(s.panel->blocksRaycasts);
    EXPECT_EQ(s.rt.Tasks().Count(), 0u);  // ended in the step that reached 1
}

TEST(Azioni, FadeInOneLongFrameLeavesThePanelSwitchedOff) {
    CoverScene<Azioni> s;
    s.StoreBookWithCover();
    s.clk.Steps(2, 0.1);
    // 1.4 x 0.75 = 1.05, so the fade reaches its end in its first frame. The panel then stays
    // switched off, unlike after a fade over several frames.
    s.clk.Step(0.75);  // above 1/1.4 s
    EXPECT_EQ(s.panel->alpha, 1.0f);
    EXPECT_FALSE(s.panel->interactable);
    EXPECT_FALSE(s.panel->blocksRaycasts);
}

TEST(Azioni, FadeEndsWhenSomethingElseShowsThePanel) {
    CoverScene<Azioni> s;
    s.StoreBookWithCover();
    s.clk.Steps(3, 0.1);
    ASSERT_NEAR(s.panel->alpha, 0.14, 1e-5);
    // A value above 1 tells a fade that merely stops from one that still sets the panel to 1.
    s.panel->alpha = 1.5f;
    s.clk.Step(0.1);
    EXPECT_EQ(s.panel->alpha, 1.5f);  // left as it was found
    EXPECT_TRUE(s.panel->interactable);
    EXPECT_TRUE(s.panel->blocksRaycasts);
    EXPECT_EQ(s.rt.Tasks().Count(), 0u);
}

TEST(Azioni, TwoFadesAtOnceRestartFromZeroAndThenAddUp) {
    // This screen does nothing at start, so the fades and the four requests counted at the end
    // come from the two calls below.
    CoverScene<AzioniScanner> s;
    s.StoreBookWithCover();

    s.screen->VisualizzaCopertina();
    s.clk.Step(0.1);
    s.screen->VisualizzaCopertina();  // one frame behind the first
    s.clk.Step(0.1);
    EXPECT_NEAR(s.panel->alpha, 0.14, 1e-5);  // the first fade alone
    s.clk.Step(0.1);
    EXPECT_NEAR(s.panel->alpha, 0.14, 1e-5);  // the second set it back to 0 after the first's 0.28
    // Both fades now add 0.14 in each step, 0.28 together: from 0.14 to 0.42, 0.70 and 0.98. The
    // step after that would pass 1 and ends them both.
    const double both[] = {0.42, 0.70, 0.98};
    for (double expected : both) {
        s.clk.Step(0.1);
        EXPECT_NEAR(s.panel->alpha, expected, 1e-5);
    }
    s.clk.Step(0.1);
    EXPECT_EQ(s.panel->alpha, 1.0f);
    EXPECT_EQ(s.rt.Tasks().Count(), 0u);
    EXPECT_EQ(s.web->Urls().size(), 4u);  // two checks, two covers
}

TEST(Azioni, HandOffLogsTheSharedCodeAndChecksTheStoredOne) {
    CoverScene<Azioni> s;
    s.Store("old");
    s.clk.Step(0.25);
    ASSERT_EQ(s.label->text, "old");
    // Drops the lines of the start rule, so that the checks below see only what the hand-off logs.
    s.logs.Clear();

    // what the scanner does with a scanned code; it came from a printed
    // code, so it must not be able to add to the check address
    s.Store("7c&x#y");
    // The scanner fills both places. The log line is made from this shared code and the check's
    // address from the stored one.
    Variabili_Globali::Cod = "7c&x#y";
    s.screen->VisualizzaCopertina();
    EXPECT_EQ(s.logs.Infos(), Strings{"Visualizza Cop: 7c&x#y"});
    // Unescaped, the & would begin another parameter and the # would cut off the rest of the
    // address.
    EXPECT_EQ(s.web->Urls().back(), "https://books.test/checkapp.php?cod=7c%26x%23y");
    // The hand-off leaves the label alone; its text is still the one from the start rule.
    EXPECT_EQ(s.label->text, "old");
    EXPECT_TRUE(s.screen->CD);

    // neither check gets an answer; the hand-off task still waits its 0.5 s
    s.clk.Steps(7, 1.0 / 16);
    // Seven steps of 1/16 s make 0.4375 s, short of the 0.5 s. The eighth makes exactly 0.5, since
    // sixteenths add up without rounding.
    EXPECT_EQ(s.rt.Tasks().Count(), 1u);
    s.clk.Step(1.0 / 16);
    EXPECT_EQ(s.rt.Tasks().Count(), 0u);
    EXPECT_EQ(s.logs.Texts(), Strings{"Visualizza Cop: 7c&x#y"});
}

TEST(Azioni, AzzeraClearsTheCodeAndAccediEntersTheContent) {
    {
        CoverScene<Azioni> s;
        s.Store("0f3a");
        s.clk.Step(0.1);
        ASSERT_TRUE(s.screen->CD);
        s.screen->Azzera();
        EXPECT_TRUE(s.settings->HasKey("COD"));
        // The code is overwritten with an empty text and the key stays; a removed key would give
        // "missing" here. The start rule treats such an empty code like none at all.
        EXPECT_EQ(s.settings->GetString("COD", "missing"), "");
        // The change is made in the settings without a call to save them.
        EXPECT_EQ(s.settings->SaveCount(), 0);
        EXPECT_EQ(s.rt.PendingScene(), "Scan");
        EXPECT_FALSE(s.screen->CD);
    }
    {
        // nothing checked, nothing shown: it enters all the same
        CoverScene<Azioni> s;
        s.screen->Accedi();
        EXPECT_EQ(s.rt.PendingScene(), "Contenuto");
        EXPECT_TRUE(s.web->Requests().empty());
    }
}

TEST(Azioni, MissingLabelStopsTheStartRuleAfterSettingCD) {
    CoverScene<Azioni> s;
    s.Store("0f3a");
    // With the label unset the start rule fails partway. What has happened by then, and the
    // request that hasn't, pin down the order of its steps.
    s.screen->Cod.Reset();
    s.clk.Step(0.1);
    EXPECT_EQ(s.logs.Errors().size(), 1u);
    EXPECT_TRUE(s.screen->CD);
    EXPECT_TRUE(s.web->Requests().empty());
}

TEST(AzioniScanner, ActsOnlyWhenCalledAndIsNoAzioni) {
    CoverScene<AzioniScanner> s;
    s.Store("0f3a");
    // Three steps are enough for the other screen to show a stored book's cover, so a start rule
    // here would have left a trace.
    s.clk.Steps(3, 0.1);
    EXPECT_EQ(s.rt.PendingScene(), "");
    EXPECT_TRUE(s.web->Requests().empty());
    EXPECT_EQ(s.label->text, "before");
    EXPECT_FALSE(s.screen->CD);
    // the scanner's hand-off looks for Azioni and must not take this one
    EXPECT_EQ(s.screen->Object().GetComponent<Azioni>(), nullptr);
}
