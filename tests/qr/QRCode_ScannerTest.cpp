/*
 * Checks the scanner without a cover screen: it copies a decoded text to its labels and keeps it,
 * even when the text is a content link, and stores no code. Unlike QRCode_Scanner2, it resumes by
 * itself after an interruption.
 */
#include "content/ContentServer.h"
#include "qr/QRCode_Scanner.h"
#include "qr/QRCode_Scanner2.h"
#include "tests/qr/ScanScreenFixture.h"

using namespace scan_screen;
using Zenqo_QRCode::Scanner::QRCode_Scanner;

namespace {
struct PlainScannerTest : testing::Test, ScanScreen<QRCode_Scanner> {};
}  // namespace

TEST_F(PlainScannerTest, ShowsEvenAContentLinkAndHandsNothingOff) {
    auto& second = Add<ui::Label>("Second");
    scanner->QRCodeDisplayedText.push_back(second);
    const std::string link = codes->inView = content::Servers::first + "app.php?cod=0f3a";
    StartUp();
    RunFor(kFrame);
    EXPECT_EQ(label.text, link);
    EXPECT_EQ(second.text, link);
    EXPECT_EQ(scanner->SavedQRCodeScannedText, link);
    EXPECT_THAT(logs.Texts(), testing::ElementsAre("Decoded QR Code: " + link));
    EXPECT_FALSE(settings->HasKey("COD"));
    EXPECT_EQ(object.GetComponent<Zenqo_QRCode::Scanner::QRCode_Scanner2>(), nullptr);
}

TEST_F(PlainScannerTest, AnUnsetLabelEndsTheSearch) {
    // The empty entry comes after a good label, so the text is shown before the error arises. One
    // decode in 3 s proves that the error ended the search.
    scanner->QRCodeDisplayedText.emplace_back();
    codes->inView = "Hello";
    StartUp();
    RunFor(3);
    EXPECT_EQ(label.text, "Hello");
    EXPECT_EQ(logs.Errors().size(), 1u);
    EXPECT_EQ(codes->decodes, 1);
}

TEST(PlainScanner, SitsOutAnInterruptionAndGoesOnWithTheSameStream) {
    for (const auto& interruption : kInterruptions) {
        SCOPED_TRACE(interruption.what);
        ScanScreen<QRCode_Scanner> s;
        s.codes->inView = "Hello";
        s.StartUp();
        s.RunFor(s.kFrame);
        interruption.setAway(s.rt, true);
        s.RunFor(3);
        EXPECT_EQ(s.codes->decodes, 1);
        EXPECT_EQ(s.label.text, "Hello");
        interruption.setAway(s.rt, false);
        // The next 0.1 s bring exactly one decode, and the camera still counts one opened stream,
        // so it was not reopened.
        s.RunFor(0.1);
        EXPECT_EQ(s.codes->decodes, 2);
        EXPECT_EQ(s.camera->opened.size(), 1u);
    }
}
