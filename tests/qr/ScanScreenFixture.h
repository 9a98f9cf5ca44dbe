#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/services/QrCodes.h"
#include "engine/testing/FakeDevice.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/MemorySettings.h"
#include "engine/testing/ScriptedCamera.h"
#include "engine/testing/ScriptedWeb.h"

namespace scan_screen {

using namespace engine;

// Every picture holds the code `inView`, so a test counts decodes and chooses their results.
struct ScriptedCodes : QrCodes {
    std::string inView;
    std::string failure;  // thrown instead, when not empty
    int decodes = 0;

    struct Reader : QrReader {
        explicit Reader(ScriptedCodes& codes) : codes(codes) {}
        std::string Decode(std::span<const std::uint8_t>, int, int) override {
            ++codes.decodes;
            if (!codes.failure.empty()) throw std::runtime_error(codes.failure);
            return codes.inView;
        }
        ScriptedCodes& codes;
    };
    std::unique_ptr<QrReader> MakeReader() override { return std::make_unique<Reader>(*this); }
    std::shared_ptr<Texture> Encode(const std::string&, int, int) override {
        throw std::logic_error("a scanner draws no codes");
    }
};

struct SettingsOnADisk : testkit::MemorySettings {
    bool full = false;
    void Save() override {
        if (full) throw std::runtime_error("the disk is full");
        MemorySettings::Save();
    }
};

// A scan screen on a 540 x 960 device with one 640 x 480 camera. The scanner's
// object is inactive until Enable(). A frame is one fixed step long.
template <class Scanner, class Codes = ScriptedCodes>
struct ScanScreen {
    static constexpr double kFrame = 0.02;

    std::shared_ptr<SettingsOnADisk> settings = std::make_shared<SettingsOnADisk>();
    std::shared_ptr<testkit::ScriptedWeb> web = std::make_shared<testkit::ScriptedWeb>();
    std::shared_ptr<testkit::FakeDevice> device = std::make_shared<testkit::FakeDevice>();
    std::shared_ptr<testkit::ScriptedCamera> camera = std::make_shared<testkit::ScriptedCamera>();
    std::shared_ptr<Codes> codes = std::make_shared<Codes>();
    testkit::LogCapture logs;
    Engine rt{Services{
        .settings = settings, .web = web, .device = device, .camera = camera, .qrCodes = codes}};

    ui::RectTransform& box = Add<ui::RectTransform>("Box");
    ui::Picture& feed = Add<ui::Picture>("Feed", &box.Object());
    ui::Label& label = Add<ui::Label>("Decoded");
    ui::Label& console = Add<ui::Label>("Console");
    SceneObject& reticle = rt.ActiveScene().Create("Reticle");
    SceneObject& buttons = rt.ActiveScene().Create("Buttons");
    SceneObject& object = rt.ActiveScene().Create("Scanner");
    Ref<Scanner> scanner;

    ScanScreen() {
        device->width = 540;
        device->height = 960;
        camera->picture = std::make_shared<Texture>(640, 480);
        box.sizeDelta = {100, 200};
        for (SceneObject* hidden : {&console.Object(), &reticle, &object}) hidden->SetActive(false);
        scanner = object.AddComponent<Scanner>();
        scanner->CameraFeed = feed;
        scanner->QRCodeDisplayedText = {label};
        scanner->GO_Reticle = reticle;
        scanner->DebugModeButtons = buttons;
        scanner->DebugDevConsoleGo = console.Object();
        scanner->DebugDevConsoleText = console;
    }

    template <class T>
    T& Add(const char* name, SceneObject* parent = nullptr) {
        return rt.ActiveScene().Create(name, parent).AddComponent<T>();
    }
    void RunFor(double seconds) {
        for (long frames = std::lround(seconds / kFrame); frames > 0; --frames) rt.RunFrame(kFrame);
    }
    void Enable() { object.SetActive(true); }
    // Up to the frame before the first decode, with the log and the console emptied.
    void StartUp() {
        Enable();
        RunFor(1.1 - kFrame);
        logs.Clear();
        console.text.clear();
    }
    long Count(const std::string& line) const { return std::ranges::count(logs.Texts(), line); }
    // The newest stream; null once the scanner has let go of it.
    CameraStream* Stream() const { return camera->opened.back().stream.lock().get(); }
};

// The two ways in which the app leaves the foreground and comes back.
struct Interruption {
    const char* what;
    void (*setAway)(Runtime&, bool away);
};
inline constexpr Interruption kInterruptions[] = {
    {"pause", [](Runtime& rt, bool away) { rt.SetPaused(away); }},
    {"focus", [](Runtime& rt, bool away) { rt.SetFocus(!away); }},
};

}  // namespace scan_screen
