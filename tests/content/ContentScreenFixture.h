/*
 * Builds a fresh engine on scripted doubles for each content test and offers helpers that script
 * the server's answers, add a loader and advance time by hand. SetUp also resets the process-wide
 * state the loaders work with, namely the Variabili_Globali strings and the two server addresses,
 * and TearDown puts the addresses back to their unset values. A test scripts its answers first,
 * then adds a loader, then steps the clock and looks at the scene, the doubles and the captured
 * log. The helpers use pointers and doubles filled in by SetUp, so they work only after it has
 * run.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ContentServer.h"
#include "content/ImgTargetHandler.h"
#include "content/Intro.h"
#include "content/LoadTracker.h"
#include "content/Variabili_Globali.h"
#include "content/VideoController.h"
#include "engine/engine.h"
#include "engine/services/ImageTarget.h"
#include "engine/services/VideoPlayer.h"
#include "engine/testing/FakeDevice.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ManualClock.h"
#include "engine/testing/MemorySettings.h"
#include "engine/testing/ScriptedTracker.h"
#include "engine/testing/ScriptedVideo.h"
#include "engine/testing/ScriptedWeb.h"
#include "engine/testing/TempFiles.h"

// A content screen on doubles: "Azioni" (its loader added by the test), the
// video-surface template (inactive, with player, controller and a mesh
// renderer of its own colour), the spinner, the loading canvas and the scan
// hint (hidden at first). Scenes "Scan" and "Contenuto" are known and empty.
class ContentScreenFixture : public ::testing::Test {
public:
    static constexpr const char* kFirst = "https://books.test/";
    static constexpr const char* kSecond = "https://books.test/PG/";
    static constexpr engine::Color kTemplateColor{0.25f, 0.5f, 0.75f, 1.0f};

protected:
    std::shared_ptr<engine::testkit::MemorySettings> settings;
    std::shared_ptr<engine::testkit::ScriptedWeb> web;
    std::shared_ptr<engine::testkit::TempFiles> files;
    std::shared_ptr<engine::testkit::FakeDevice> device;
    std::shared_ptr<engine::testkit::ScriptedTracker> tracker;
    std::shared_ptr<engine::testkit::ScriptedVideo> videos;
    // When set before SetUp, the runtime talks through it instead of `web`.
    std::shared_ptr<engine::WebTransport> transport;
    engine::testkit::LogCapture logs;
    std::unique_ptr<engine::Engine> rt;
    std::unique_ptr<engine::testkit::ManualClock> clk;

    engine::SceneObject* azioni = nullptr;
    engine::SceneObject* model = nullptr;
    engine::SceneObject* spinner = nullptr;
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* scan = nullptr;

    // Also called again by tests that run a table of fresh screens.
    void SetUp() override {
        // On a repeated call the previous engine has to go before the doubles it was built on are
        // replaced and the log is cleared, so nothing of the old screen ends up in the new test's
        // records.
        rt.reset();
        settings = std::make_shared<engine::testkit::MemorySettings>();
        web = std::make_shared<engine::testkit::ScriptedWeb>();
        files = std::make_shared<engine::testkit::TempFiles>();
        device = std::make_shared<engine::testkit::FakeDevice>();
        tracker = std::make_shared<engine::testkit::ScriptedTracker>();
        videos = std::make_shared<engine::testkit::ScriptedVideo>();
        logs.Clear();
        // These are statics that outlive the engine; a code or page list left by one test would
        // otherwise be seen by the next.
        Variabili_Globali::Cod.clear();
        Variabili_Globali::copertina.clear();
        Variabili_Globali::valori.clear();
        content::Servers::first = kFirst;
        content::Servers::second = kSecond;
        // `web` is created even when `transport` is set, but then the engine does not use it, so
        // answers scripted on `web` have no effect in such a test.
        engine::Services services{settings, transport ? transport : web, files, device, tracker};
        services.video = videos;
        rt = std::make_unique<engine::Engine>(services);
        // The clock is tied to one engine, so each new engine needs a new clock, made after it.
        clk = std::make_unique<engine::testkit::ManualClock>(*rt);
        rt->RegisterScene("Scan", [](engine::Scene&) {});
        rt->RegisterScene("Contenuto", [](engine::Scene&) {});

        auto& scene = rt->ActiveScene();
        azioni = &scene.Create("Azioni");
        model = &scene.Create("VideoTemplate");
        // Alpha is 1 and the channels differ from the white that a lost page gets, so a test can
        // tell an untouched surface from one whose colour was written.
        model->AddComponent<engine::MeshRenderer>().GetMaterial().color = kTemplateColor;
        model->AddComponent<VideoController>();
        // No player is added by hand: the object has one once the controller is on it, so this
        // line must follow the controller's.
        model->GetComponent<engine::VideoPlayer>()->clip =
            std::make_shared<engine::VideoClip>("template-clip");
        model->SetActive(false);
        auto& ui = scene.Create<engine::ui::RectTransform>("Canvas");
        spinner = &scene.Create<engine::ui::RectTransform>("Spinner", &ui);
        canvas = &scene.Create<engine::ui::RectTransform>("Caricamento", &ui);
        scan = &scene.Create<engine::ui::RectTransform>("ScanHint", &ui);
        scan->SetActive(false);
    }

    void TearDown() override {
        rt.reset();
        // The addresses are statics too, so a test outside this fixture must not find the ones set
        // here.
        content::Servers::first = content::Servers::kUnsetFirst;
        content::Servers::second = content::Servers::kUnsetSecond;
    }

    // A template because LoadTracker and Intro are both given the same four fields. They are
    // assigned right after the component is added, before the next frame runs the loader.
    template <class Loader>
    Loader& Wire(Loader& loader) {
        loader.Model = model;
        loader.imageRectTransform = &spinner->GetTransform();
        loader.Canvas_Canvas = canvas;
        loader.Scan = scan;
        return loader;
    }
    // Sends nothing by itself: the check goes out in the first frame after this, so answers and
    // `Cod` can still be set until then.
    LoadTracker& AddLoadTracker() { return Wire(azioni->AddComponent<LoadTracker>()); }
    Intro& AddIntro() { return Wire(rt->ActiveScene().Create("Intro").AddComponent<Intro>()); }

    // "img|<picture>|<clip>#" for each (picture, clip).
    static std::string Entries(const std::vector<std::pair<std::string, std::string>>& pages) {
        // {p0, c0} and {p1, c1} give "x|p0|c0#x|p1|c1#"; the first field is always a plain x, and
        // no pages give an empty string.
        std::string out;
        for (auto& [picture, clip] : pages) out += "x|" + picture + "|" + clip + "#";
        return out;
    }
    void AnswerCheck(const std::string& base, const std::string& code, const std::string& text) {
        web->AnswerText(content::CheckAddress(base, code), text);
    }
    void AnswerPicture(const std::string& base, const std::string& name, int w, int h) {
        web->AnswerPicture(content::TargetAddress(base, name), w, h);
    }
    void AnswerClip(const std::string& base, const std::string& name, const std::string& bytes) {
        // Built by hand rather than with AnswerText so that the reply carries a video content
        // type.
        engine::testkit::ScriptedAnswer a;
        a.body = bytes;
        a.contentType = "video/mp4";
        web->Answer(content::ClipAddress(base, name), a);
    }
    // A book on `base` whose pages are all answered: picture i is 40 x 60 pixels.
    void AnswerBook(const std::string& base, const std::string& code,
                    const std::vector<std::pair<std::string, std::string>>& pages) {
        // With no pages the answer is "cover.png[", a valid answer with an empty list. The cover
        // picture itself gets no answer here.
        AnswerCheck(base, code, "cover.png[" + Entries(pages));
        for (auto& [picture, clip] : pages) {
            AnswerPicture(base, picture, 40, 60);
            AnswerClip(base, clip, "bytes of " + clip);
        }
    }

    void Step(double dt = 0.02) { clk->Step(dt); }
    // Start (check sent), then the frame in which the answer is handled.
    void StartAndAnswer() {
        Step(0.05);
        Step(0.05);
    }
    // The frames around the end of the 0.1 s wait that follows the answer.
    void WaitForScanHint(bool expectShown) {
        // 0.09 s is just short of the wait and the next 0.01 s completes it, so a hint that comes
        // too early is told apart from one that comes on time.
        Step(0.09);
        EXPECT_FALSE(scan->ActiveSelf()) << "shown before 0.1 s had passed";
        Step(0.01);
        EXPECT_EQ(scan->ActiveSelf(), expectShown);
    }

    engine::SceneObject* Find(const std::string& name) { return rt->ActiveScene().Find(name); }
    // There is a single file for all clips, so this returns whichever clip was written last.
    std::string ClipFile() { return files->Read(files->DataFolder() + "/Resources"); }
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        // rfind with start position 0 can only match at the very beginning, which makes it a
        // prefix test.
        for (auto& t : logs.Texts())
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
};
