/*
 * Fills the sample folder in a fixed order: the address is checked before anything touches the
 * disk, then the QR code is written, and only then do film and book run side by side, because the
 * film reads the code's picture back.
 */
#include "tools/sample/Sample.h"

#include <stdexcept>

#include "engine/testing/Process.h"
#include "tools/sample/Book.h"
#include "tools/sample/Film.h"
#include "tools/sample/PictureFile.h"
#include "tools/sample/SideBySide.h"

namespace tools::sample {

namespace {

// Large enough to print, with the quiet zone of four modules that readers count on.
void WriteQrCode(const std::filesystem::path& file, const std::string& text) {
    // A module of 24 dots at 300 dpi prints about 2 mm wide. The "--" keeps the text from being
    // read as an option.
    engine::testkit::RunProgram({"qrencode", "--size=24", "--margin=4", "--level=M", "--dpi=300",
                                 "--output=" + file.string(), "--", text});
}

}  // namespace

void WriteSample(const std::filesystem::path& folder, const std::string& base,
                 const FilmPlan& plan) {
    // The final slash is required because the page's name is appended directly to `base`.
    if (!(base.starts_with("http://") || base.starts_with("https://")) || !base.ends_with('/'))
        throw std::invalid_argument(
            "the server's base address must begin with http:// or https:// and end in \"/\"");
    std::filesystem::create_directories(folder);
    WriteQrCode(folder / kQrCodeName, base + "app.php?cod=" + kSampleCode);
    // The two pieces write different files and may capture by reference, since the call returns
    // only after both. Sharing plan.pages makes the film show just the pages in the book.
    RunSideBySide({
        [&] { WriteFilm(folder / kFilmName, plan, ReadPicture(folder / kQrCodeName)); },
        [&] { WriteBook(folder, {.pages = plan.pages}); },
    });
}

}  // namespace tools::sample
