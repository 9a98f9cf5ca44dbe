#pragma once

#include <stb_truetype.h>

#include <string>
#include <string_view>
#include <vector>

#include "tools/sample/draw/Canvas.h"

namespace tools::sample {

// A typeface that sets kerned text on a canvas, from any thread.
class Font {
public:
    // DejaVu Serif; both throw when it is not installed.
    static const Font& Regular();
    static const Font& Bold();

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Centres each line of `text` on `at`, which is on the first line's baseline.
    void Write(const Canvas& canvas, std::u32string_view text, Point at, float size,
               Color color) const;

private:
    explicit Font(const std::string& file);
    void WriteLine(const Canvas& canvas, std::u32string_view line, Color color) const;
    // Appends the letter's outlines, in the font's units, moved right by `pen`.
    void Trace(char32_t letter, float pen, std::vector<Shape>& outlines) const;

    std::string bytes_;
    stbtt_fontinfo face_{};  // points into bytes_
};

}  // namespace tools::sample
