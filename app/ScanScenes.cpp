/*
 * Builds the two scenes that are centred on a camera scanner. AddScanner makes the view, camera
 * picture and aiming frame for either scanner type, and AddDeveloperTools adds the console and
 * mode buttons through their common base. The scan scene lays the scanner over a cover screen and
 * gives it that screen's object; the other scene gives it a label for the decoded text.
 */
#include "app/ScanScenes.h"

#include <algorithm>

#include "app/CoverScene.h"
#include "app/Look.h"
#include "app/ScannerRestart.h"
#include "engine/render/PaintShape.h"
#include "qr/QRCode_Scanner.h"
#include "qr/QRCode_Scanner2.h"

namespace app {

using namespace engine;
using namespace look;
using qr::CameraScanner;
using Zenqo_QRCode::Scanner::QRCode_Scanner;
using Zenqo_QRCode::Scanner::QRCode_Scanner2;

namespace {

// The four corners of a rounded square.
float AimingFrameShape(Vec2 p) {
    constexpr float side = 0.97f, radius = 0.16f, armStart = 0.58f, halfWidth = 0.02f;
    // Folding the point so that far >= near >= 0 maps all four corners onto one eighth of the
    // square, and only that piece has to be described.
    const float far = std::max(std::abs(p.x), std::abs(p.y)),
                near = std::min(std::abs(p.x), std::abs(p.y));
    // Before armStart the side is left open, and the distance is taken to the arm's end, which
    // rounds it. Halfway along a side, at (0.97, 0), the result is 0.58 - 0.02 = 0.56, so nothing
    // is drawn there.
    if (near < armStart) return std::hypot(far - side, near - armStart) - halfWidth;
    const float bend = side - radius;
    // Beyond bend, 0.97 - 0.16 = 0.81, the outline is an arc around (0.81, 0.81); before it, a
    // straight side. At (0.97, 0.7) the distance to the outline is 0 and the result -0.02, the
    // middle of the stroke.
    const float outside = near > bend ? std::hypot(far - bend, near - bend) - radius : far - side;
    return std::abs(outside) - halfWidth;
}

void AddDeveloperTools(CameraScanner& scanner) {
    auto& console = AddBox(scanner.Object(), "Console", kPlate, Inset(16, 112, 120), 12);
    console.SetActive(false);
    scanner.DebugDevConsoleGo = console;
    scanner.DebugDevConsoleText = AddLabel(console, "", {13}, Inset(12, 12, 12));
    scanner.DebugDevConsoleText->flow = ui::Label::Flow::Console;

    // Pointers to members of the base class, so one table serves both scanner types.
    const std::pair<const char*, void (CameraScanner::*)()> actions[] = {
        {"Console", &CameraScanner::Set_DevConsole},
        {"Fastest", &CameraScanner::SetMode_Default_BestPerformances_LowResolution},
        {"Match screen", &CameraScanner::SetMode_BestMatchToScreenSizeRatio},
        {"Best quality", &CameraScanner::SetMode_BestQuality_WorstPerformances},
    };
    // The row is exactly as wide as its buttons: four of 121 at steps of 129 leave gaps of 8 and
    // end at 3 * 129 + 121 = 508. Adding a button means changing these numbers together.
    auto& buttons =
        AddRect(scanner.Object(), "DebugModeButtons", At(kTopLeft, {508, 34}, {16, -66}));
    buttons.SetActive(false);
    scanner.DebugModeButtons = buttons;
    float x = 0;
    for (const auto& [text, action] : actions) {
        // The loop's action is copied into the handler, while the scanner is held by reference;
        // the buttons are children of its object.
        AddButton(buttons, text, {14}, kQuiet, At(kTopLeft, {121, 34}, {x, 0}),
                  [&scanner, action] { (scanner.*action)(); });
        x += 129;
    }
}

// The scanner sits on its own opaque view, so hiding it uncovers what lies behind.
template <class Scanner>
Scanner& AddScanner(SceneObject& canvas, const Config& config) {
    auto& view = AddBox(canvas, "Scanner", kGround);
    auto& scanner = view.AddComponent<Scanner>();
    scanner.Debug_Mode = config.debug;

    AddLabel(view, "Waiting for the camera…\nIt rests while this window is in the background.",
             kNote, At(kCentre, {260, 72}));
    // The scanner centres the picture from the lower-left corner of its box.
    scanner.CameraFeed =
        AddPicture(view, "CameraFeed", {kBottomLeft, kBottomLeft, kCentre, {}, {}});

    auto& frame = AddPicture(view, "Reticle", At(kCentre, {300, 300}));
    frame.texture = PaintShape(400, AimingFrameShape);
    frame.color = kAccent;
    frame.Object().SetActive(false);
    scanner.GO_Reticle = frame.Object();

    return scanner;
}

}  // namespace

void BuildScanScene(Scene& scene, const Config& config) {
    auto& canvas = AddCanvas(scene);
    auto& cover = AddCoverScreen(canvas, "AS");
    cover.SetEnabled(false);  // it never starts: its start rule would load this scene again

    // Created after the cover screen, so its opaque view hides that screen until the scanner
    // itself is hidden.
    auto& scanner = AddScanner<QRCode_Scanner2>(canvas, config);
    scanner.HideWhenQRCodeIsFound = true;
    scanner.AS = cover.Object();
    scanner.Object().AddComponent<ScannerRestart>();
    // The hint and the developer tools are children of the scanner's object, so they disappear
    // along with it.
    AddHint(scanner.Object(), "Point the camera at the book's QR code");
    AddDeveloperTools(scanner);

    // On the canvas instead of the scanner, so the button survives the hand-off. Azzera is called
    // directly, which works although the cover component is disabled.
    AddResetButton(canvas, [&cover] { cover.Azzera(); });
}

void BuildScannerScene(Scene& scene, const Config& config) {
    auto& scanner = AddScanner<QRCode_Scanner>(AddCanvas(scene), config);
    auto& plate = AddBox(scanner.Object(), "Result", kPlate, At(kBottom, {508, 96}, {0, 14}), 16);
    // The prompt takes the strip from 8 to 32 units below the plate's top, and the result's top
    // inset of 32 starts right beneath it.
    AddLabel(plate, "Point the camera at a QR code", kNote, At(kTop, {480, 24}, {0, -8}));
    scanner.QRCodeDisplayedText = {AddLabel(plate, "", kBody, Inset(12, 32, 8))};
    AddDeveloperTools(scanner);
}

}  // namespace app
