/*
 * Builds the QR code screen: two alternative layouts on one white ground, each with its own
 * generator, picture and caption, and an AutoSwitchLayout that holds both transforms.
 */
#include "app/GeneratorScene.h"

#include "app/Look.h"
#include "qr/AutoSwitchLayout.h"
#include "qr/QRCode_Generator.h"

namespace app {

using namespace engine;
using namespace look;
using Zenqo_QRCode::AutoSwitchLayout::AutoSwitchLayout;
using Zenqo_QRCode::Generator::QRCode_Generator;

namespace {

Transform& AddLayout(SceneObject& ground, const std::string& name, const Place& code,
                     const Place& caption) {
    auto& layout = AddRect(ground, name);
    auto& generator = layout.AddComponent<QRCode_Generator>();
    generator.rawQrCode = AddPicture(layout, "QRCode", code);
    // Smoothing would blur the edges between the code's squares when the picture is enlarged.
    generator.rawQrCode->smooth = false;
    AddLabel(layout, generator.QRCodeText, {26, kGround, true}, caption);
    return layout.GetTransform();
}

}  // namespace

void BuildGeneratorScene(Scene& scene, const Config&) {
    // The code has no margin of its own, and readers need white around it.
    auto& ground = AddBox(AddCanvas(scene), "Ground", kWhite);
    auto& layouts = ground.AddComponent<AutoSwitchLayout>();
    layouts.portraitModeLayoutTransform = AddLayout(
        ground, "Portrait", At(kCentre, {340, 340}, {0, 40}), At(kCentre, {460, 60}, {0, -200}));
    // The code keeps a fixed 280 by 280, centred 35% of the way across. The caption has no size of
    // its own and stretches between its anchors: on a 720 by 540 canvas it is about 194 wide and
    // 216 high.
    layouts.landscapeModeLayoutTransform =
        AddLayout(ground, "Landscape", {{0.35f, 0.5f}, {0.35f, 0.5f}, kCentre, {280, 280}, {}},
                  {{0.7f, 0.3f}, {0.97f, 0.7f}, kCentre, {}, {}});
}

}  // namespace app
