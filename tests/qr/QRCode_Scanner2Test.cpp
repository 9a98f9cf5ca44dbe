/*
 * Drives the scanner through whole frames and checks the way of a content link: its text is
 * decoded, the code in it goes to Variabili_Globali::Cod and to the settings under COD, and a
 * request for the check page follows. One test reads a photo with the real ZXing reader, the
 * others script the decoded text. StartUp() stops a frame short of the first decode, so one more
 * frame gives exactly one.
 */
#include "content/Azioni.h"
#include "content/ContentServer.h"
#include "content/Variabili_Globali.h"
#include "engine/backends/qr/ZxingQrCodes.h"
#include "engine/testing/QrPictures.h"
#include "qr/QRCode_Scanner2.h"
#include "tests/qr/ScanScreenFixture.h"

using namespace scan_screen;
using testing::ElementsAre;
using testing::IsEmpty;
using Zenqo_QRCode::Scanner::QRCode_Scanner2;

namespace {

const std::string kLink = "https://books.test/app.php?cod=0f3a";
const std::string kCheck = "https://books.test/checkapp.php?cod=0f3a";

// The scan screen with a cover screen to hand codes to.
template <class Codes = ScriptedCodes>
struct BookScreen : ScanScreen<QRCode_Scanner2, Codes> {
    // The base class depends on a template parameter, so its members are found only through
    // this->.
    Azioni& cover = this->template Add<Azioni>("Azioni");

    BookScreen() {
        // The server base and the code are globals that outlive a test. Without the reset, a code
        // left by an earlier test could pass for one just scanned.
        content::Servers::first = "https://books.test/";
        Variabili_Globali::Cod.clear();
        cover.SetEnabled(false);  // its own start would ask for the scan screen
        this->scanner->AS = cover.Object();
    }
};

struct BookScannerTest : testing::Test, BookScreen<> {};

}  // namespace

TEST(BookScanner, HandsOffAPrintedLinkHeldTiltedBeforeTheCamera) {
    BookScreen<ZxingQrCodes> s;
    s.camera->picture = testkit::PhotoOfBlankPage();
    s.StartUp();
    s.RunFor(0.2);
    EXPECT_THAT(s.logs.Lines(), IsEmpty());
    s.camera->picture = testkit::PhotoOfQrCode(kLink, 25);
    s.RunFor(0.1);
    EXPECT_THAT(s.web->Urls(), ElementsAre(kCheck));
}

TEST_F(BookScannerTest, SavesTheCodeBeforeTheCoverScreenHearsOfIt) {
    // The code ends at the next equals sign: "cod=0f3a=rest" yields 0f3a, while the log and the
    // saved text keep the whole line.
    const std::string text = codes->inView = kLink + "=rest";
    StartUp();
    RunFor(kFrame);
    EXPECT_THAT(logs.Infos(),
                ElementsAre("Decoded QR Code: " + text, text, "Visualizza Cop: 0f3a"));
    EXPECT_THAT(web->Urls(), ElementsAre(kCheck));
    EXPECT_THAT(settings->Saved(), ElementsAre(testing::Pair("COD", "0f3a")));
    EXPECT_EQ(scanner->SavedQRCodeScannedText, text);
    EXPECT_EQ(console.text, "- Decoded QR Code: " + text);
    EXPECT_EQ(label.text, "");
}

TEST_F(BookScannerTest, KeepsSearchingPastOtherTextsEvenTheBarePrefix) {
    scanner->HideWhenQRCodeIsFound = true;
    StartUp();
    // The second text has the prefix but no equals sign, so it holds no code. Each text is decoded
    // once per 0.1 s, five times in 0.5 s, which also shows that the scanner has not hidden
    // itself.
    for (const std::string text : {"9788804668237", "https://books.test/app.php?cod"}) {
        codes->inView = text;
        RunFor(0.5);
        EXPECT_EQ(Count("Decoded QR Code: " + text), 5);
    }
    EXPECT_FALSE(settings->HasKey("COD"));
    EXPECT_THAT(logs.Errors(), IsEmpty());
    codes->inView = kLink;
    RunFor(0.1);
    EXPECT_THAT(web->Urls(), ElementsAre(kCheck));
}

TEST_F(BookScannerTest, TheCoverScreenGoesOnAfterTheScannerHides) {
    // The answer takes ten frames but the scanner's object is inactive after two, so the cover is
    // fetched only if the wait survives the hiding.
    web->Answer(kCheck, {.body = "c.png[", .error = "", .delayFrames = 10});
    scanner->HideWhenQRCodeIsFound = true;
    codes->inView = kLink;
    StartUp();
    RunFor(2 * kFrame);
    EXPECT_FALSE(object.ActiveSelf());
    RunFor(1);
    EXPECT_THAT(web->Urls(), ElementsAre(kCheck, "https://books.test/cover/c.png"));
}

TEST_F(BookScannerTest, OpensTheBookThoughTheSettingsCantBeSaved) {
    settings->full = true;
    codes->inView = kLink;
    StartUp();
    RunFor(kFrame);
    EXPECT_THAT(logs.Errors(), ElementsAre("the disk is full"));
    EXPECT_EQ(Variabili_Globali::Cod, "0f3a");
    EXPECT_THAT(web->Urls(), ElementsAre(kCheck));
}

TEST_F(BookScannerTest, WithoutACoverScreenTheCodeIsKeptAndTheSearchEnds) {
    // The reticle stands in as an object without an Azioni component.
    scanner->AS = reticle;
    codes->inView = kLink;
    StartUp();
    // Three seconds leave room for some thirty decodes, so a single error and a single save show
    // that the search has stopped.
    RunFor(3);
    EXPECT_THAT(logs.Errors(), ElementsAre("object 'Reticle' has no cover screen"));
    EXPECT_EQ(settings->SaveCount(), 1);
    EXPECT_EQ(Variabili_Globali::Cod, "0f3a");
    EXPECT_EQ(scanner->SavedQRCodeScannedText, "");
}

TEST(BookScanner, AnInterruptionLeavesItIdleUntilItIsEnabledAgain) {
    for (const auto& interruption : kInterruptions) {
        for (double after : {0.5, 2.0}) {  // during start-up, and while it searches
            SCOPED_TRACE(interruption.what + std::to_string(after));
            BookScreen<> s;
            s.Enable();
            s.RunFor(after);
            s.logs.Clear();
            s.codes->inView = kLink;
            interruption.setAway(s.rt, true);
            EXPECT_EQ(s.Stream(), nullptr);
            interruption.setAway(s.rt, false);
            s.RunFor(3);
            EXPECT_THAT(s.logs.Lines(), IsEmpty());

            // Coming back to the foreground was not enough; only this switch off and on starts the
            // scanner afresh, and 2 s cover the 1.1 s of start-up.
            s.scanner->SetEnabled(false);
            s.scanner->SetEnabled(true);
            s.RunFor(2);
            EXPECT_THAT(s.web->Urls(), ElementsAre(kCheck));
        }
    }
}
