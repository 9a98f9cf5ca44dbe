/*
 * Runs the generator component in an engine with the real ZXing backend and checks the picture it
 * puts on a widget. The fixture puts both components on one object and links them; a test then
 * sets the text before the first frame, because a later change is not drawn.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/backends/qr/ZxingQrCodes.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/QrPictures.h"
#include "qr/QRCode_Generator.h"

using namespace engine;
using Zenqo_QRCode::Generator::QRCode_Generator;

namespace {

struct GeneratorTest : testing::Test {
    Engine rt{Services{.qrCodes = std::make_shared<ZxingQrCodes>()}};
    testkit::LogCapture logs;
    ui::Picture& widget = rt.ActiveScene().Create("Code").AddComponent<ui::Picture>();
    QRCode_Generator& generator = widget.Object().AddComponent<QRCode_Generator>();

    GeneratorTest() {
        widget.Rect().sizeDelta = {300, 500};
        generator.rawQrCode = widget;
    }
};

}  // namespace

TEST_F(GeneratorTest, DrawsItsTextOnceAndSquaresTheWidget) {
    generator.QRCodeText = "Città 日本";
    rt.RunFrame(0.02);
    // The first frame has already drawn, so this text must not reach the picture read back below.
    generator.QRCodeText = "too late";
    rt.RunFrame(0.02);
    ASSERT_TRUE(widget.texture);
    EXPECT_EQ(widget.texture->Width(), 256);
    EXPECT_EQ(widget.texture->Height(), 256);
    EXPECT_EQ(testkit::ReadWithZbar(*widget.texture), "Città 日本");
    EXPECT_EQ(widget.Rect().sizeDelta, (Vec2{300, 300}));
}

TEST_F(GeneratorTest, ATextThatCantBeEncodedLeavesTheWidgetAsItWas) {
    // A texture put there beforehand shows that a failed encoding replaces neither the picture nor
    // the 300 x 500 size.
    const auto before = widget.texture = std::make_shared<Texture>(2, 1);
    generator.QRCodeText = "";
    rt.RunFrame(0.02);
    EXPECT_THAT(logs.Errors(), testing::ElementsAre("a QR code can't hold an empty text"));
    EXPECT_EQ(widget.texture, before);
    EXPECT_EQ(widget.Rect().sizeDelta, (Vec2{300, 500}));
}
