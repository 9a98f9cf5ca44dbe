#include "tools/sample/draw/Font.h"

#include <memory>
#include <ranges>
#include <span>
#include <stdexcept>

#include "engine/testing/TempFiles.h"

namespace tools::sample {

namespace {

constexpr const char* kFolder = PAGINA_FONT_FOLDER "/";
constexpr float kLineSpacing = 1.36f;
constexpr int kStepsPerCurve = 6;

}  // namespace

const Font& Font::Regular() {
    static const Font font("DejaVuSerif.ttf");
    return font;
}

const Font& Font::Bold() {
    static const Font font("DejaVuSerif-Bold.ttf");
    return font;
}

Font::Font(const std::string& file) : bytes_(engine::testkit::ReadFile(kFolder + file)) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
    if (bytes_.empty() || !stbtt_InitFont(&face_, data, 0))
        throw std::runtime_error("the font " + file + " is missing: install fonts-dejavu-core");
}

void Font::Write(const Canvas& canvas, std::u32string_view text, Point at, float size,
                 Color color) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&face_, size);
    for (const auto line : std::views::split(text, U'\n')) {
        WriteLine(canvas.At(at, scale), {line.begin(), line.end()}, color);
        at.y += size * kLineSpacing;
    }
}

void Font::WriteLine(const Canvas& canvas, std::u32string_view line, Color color) const {
    std::vector<Shape> outlines;
    float pen = 0;
    char32_t previous = U' ';
    for (const char32_t letter : line) {
        pen += stbtt_GetCodepointKernAdvance(&face_, previous, letter);
        Trace(letter, pen, outlines);
        int advance = 0;
        stbtt_GetCodepointHMetrics(&face_, letter, &advance, nullptr);
        pen += advance;
        previous = letter;
    }
    canvas.At({-pen / 2, 0}).FillOutlines(outlines, color, color);
}

void Font::Trace(char32_t letter, float pen, std::vector<Shape>& outlines) const {
    stbtt_vertex* vertices = nullptr;
    const int count = stbtt_GetCodepointShape(&face_, letter, &vertices);
    const auto release = [this](stbtt_vertex* shape) { stbtt_FreeShape(&face_, shape); };
    const std::unique_ptr<stbtt_vertex, decltype(release)> owner(vertices, release);

    for (const stbtt_vertex& vertex : std::span(vertices, count)) {
        const Point to(pen + vertex.x, -vertex.y);
        if (vertex.type == STBTT_vmove) outlines.emplace_back();
        Shape& outline = outlines.back();
        if (vertex.type == STBTT_vcurve) {
            const Point from = outline.back(), control(pen + vertex.cx, -vertex.cy);
            for (int step = 1; step < kStepsPerCurve; ++step) {
                const float t = float(step) / kStepsPerCurve, s = 1 - t;
                outline.push_back(from * (s * s) + control * (2 * s * t) + to * (t * t));
            }
        }
        outline.push_back(to);
    }
}

}  // namespace tools::sample
