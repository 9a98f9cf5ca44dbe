/*
 * Draws one frame from back to front: the ground colour, the backdrop's picture, the meshes, the
 * widgets in layout order and last the pulse. Textures come from two caches, one for pictures and
 * one for text, which Paint closes at the end of the frame. Nearly all rectangles go through Fill,
 * which turns layout coordinates into screen pixels. Layout rectangles count upwards from their
 * lower edge, while texture coordinates count downwards from the top.
 */
#include "engine/backends/window/Painter.h"

#include <algorithm>
#include <vector>

#include "engine/render/PaintShape.h"
#include "engine/render/ProjectMesh.h"

namespace engine::window {

namespace {

constexpr int kDiscPixels = 64;
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kHighlight{1, 1, 1, 0.14f};
constexpr Color kPulse{1, 0.76f, 0.3f, 0.85f};
constexpr float kPulseDepth = 0.06f;  // of the window's shorter side
// Two triangles that share the diagonal from corner 0 to corner 2, so the four corners must be
// given in order around the quad.
constexpr int kQuad[] = {0, 1, 2, 0, 2, 3};

SDL_Color ToSdl(Color color) {
    // Without the clamp a value above 1 would wrap around: 1.2 gives 306, which a byte keeps as
    // 50.
    const auto byte = [](float v) { return Uint8(std::lround(255 * std::clamp(v, 0.0f, 1.0f))); };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

SDL_Vertex Vertex(Vec2 pixel, Color color, float alpha, Vec2 uv = {}) {
    color.a *= alpha;
    return {{pixel.x, pixel.y}, ToSdl(color), {uv.x, uv.y}};
}

Vec2 SizeOf(const Texture& picture) { return {float(picture.Width()), float(picture.Height())}; }

}  // namespace

Painter::Painter(SDL_Renderer& renderer)
    : renderer_(renderer),
      uploads_(renderer),
      typesetter_(renderer),
      disc_(PaintShape(kDiscPixels, [](Vec2 p) { return std::hypot(p.x, p.y) - 1; })) {
    // Geometry without a texture is drawn with the renderer's blend mode. Without this line the
    // pulse and translucent plain boxes would come out opaque.
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::Paint(const Scene& scene, Vec2 screen, const Feedback& feedback) {
    const auto* backdrop = scene.FindComponent<Backdrop>();
    const SDL_Color ground = ToSdl(backdrop ? backdrop->surround : kBlack);
    SDL_SetRenderDrawColor(&renderer_, ground.r, ground.g, ground.b, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(&renderer_);
    if (backdrop && backdrop->picture) PaintView(scene, *backdrop, screen);
    for (const ui::Placed& at : ui::LayOut(scene, screen)) {
        // Written this way round, the test also skips an alpha that is not a number.
        if (!(at.alpha > 0)) continue;
        if (auto* box = at.Find<ui::Box>()) {
            PaintBox(at, box->color, box->cornerRadius);
            // The highlight lies over the box but under the picture and the label, which keep
            // their own colours.
            if (auto* button = at.Find<ui::Button>(); button && button == feedback.underPointer)
                PaintBox(at, kHighlight, box->cornerRadius);
        }
        if (auto* picture = at.Find<ui::Picture>()) PaintPicture(at, *picture);
        if (auto* label = at.Find<ui::Label>()) PaintLabel(at, *label);
    }
    if (feedback.pulse > 0) PaintPulse(screen, feedback.pulse);
    // Frees the textures that nothing asked for in this frame, so it has to come after all
    // drawing.
    uploads_.EndFrame();
    typesetter_.EndFrame();
}

void Painter::PaintView(const Scene& scene, const Backdrop& backdrop, Vec2 screen) {
    const ui::Rect view = ui::Rect{0, 0, screen.x, screen.y}.Fit(SizeOf(*backdrop.picture));
    // Fill measures upwards, so the origin is put at the lower left corner of the screen. The
    // backdrop's address is the key under which its texture is cached.
    if (SDL_Texture* texture = uploads_.Of(&backdrop, backdrop.picture))
        Fill({.pivot = {0, screen.y}}, view, {}, texture);

    std::vector<const MeshRenderer*> meshes;
    scene.ForEach([&](const SceneObject& object) {
        auto* mesh = object.GetComponent<MeshRenderer>();
        if (mesh && mesh->IsActiveAndEnabled() && mesh->GetMaterial().picture)
            meshes.push_back(mesh);
    });
    // There is no depth test, so larger z is drawn first and smaller z covers it. The stable sort
    // keeps scene order among equals; otherwise overlapping meshes at the same depth could swap.
    std::ranges::stable_sort(meshes, std::greater{}, [](const MeshRenderer* mesh) {
        return mesh->GetTransform().TransformPoint({}).z;
    });
    for (const MeshRenderer* mesh : meshes) PaintMesh(*mesh, backdrop, view);
}

void Painter::PaintMesh(const MeshRenderer& mesh, const Backdrop& backdrop, const ui::Rect& view) {
    const Material& material = mesh.GetMaterial();
    SDL_Texture* texture = uploads_.Of(&mesh, material.picture);
    if (texture == nullptr) return;
    const Vec2 size = SizeOf(*backdrop.picture);
    std::vector<SDL_Vertex> vertices;
    // Vertices arrive in pixels of the backdrop's picture and are scaled to where it is shown. If
    // a picture 1000 wide is shown 500 wide, x = 200 lands 100 pixels from the view's left edge.
    // One factor serves both axes because the view keeps the picture's proportions.
    for (const MeshVertex& v : ProjectMesh(mesh.GetTransform(), backdrop.projection, size))
        vertices.push_back(Vertex(Vec2{view.x, view.y} + v.pixel * (view.width / size.x),
                                  material.color, v.coverage, v.uv));
    // Without an index list, each three vertices in a row make a triangle.
    SDL_RenderGeometry(&renderer_, texture, vertices.data(), int(vertices.size()), nullptr, 0);
}

void Painter::PaintBox(const ui::Placed& at, Color color, float cornerRadius) {
    const ui::Rect& box = at.rect;
    // A radius can't exceed half of either side: a box of 100 by 20 with radius 30 gets 10, and
    // its middle row has no height.
    const float r = std::min({cornerRadius, box.width / 2, box.height / 2});
    if (!(r > 0)) return Fill(at, box, color);
    // Nine slices: the disc's quarters, with its middle lines stretched between them.
    const float xs[] = {box.x, box.x + r, box.x + box.width - r, box.x + box.width};
    const float ys[] = {box.y, box.y + r, box.y + box.height - r, box.y + box.height};
    // The middle slice covers the two central texels, 31/64 to 33/64. The rows are taken in
    // reverse below, since row 0 is the bottom of the box but the top of the texture.
    constexpr float cuts[] = {0, 0.5f - 1.0f / kDiscPixels, 0.5f + 1.0f / kDiscPixels, 1};
    SDL_Texture* disc = uploads_.Of(&disc_, disc_);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            Fill(at, {xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]},
                 color, disc,
                 {cuts[column], cuts[2 - row], cuts[column + 1] - cuts[column],
                  cuts[3 - row] - cuts[2 - row]});
}

void Painter::PaintPicture(const ui::Placed& at, const ui::Picture& picture) {
    // A stream takes precedence over a fixed texture.
    auto shown = picture.stream ? picture.stream->Picture() : picture.texture;
    if (!shown) return;
    const Vec2 size = SizeOf(*shown);
    const ui::Rect rect = picture.keepProportions ? at.rect.Fit(size) : at.rect;
    const Vec2 pixels = rect.Size() * at.PixelsPerUnit();
    // Less than a pixel shows nothing, and the divisions below need sizes above zero.
    if (!(pixels.x >= 1 && pixels.y >= 1)) return;
    // Filtering alone makes a much larger picture grainy. A stream changes too often for that to
    // show.
    const int shrink = picture.stream ? 1 : int(std::min(size.x / pixels.x, size.y / pixels.y));
    // A picture of 2000 by 1000 shown at 500 by 400 has ratios 4 and 2.5, so it is shrunk by 2. An
    // enlarged one gives 0, which is raised to 1.
    SDL_Texture* texture = uploads_.Of(&picture, std::move(shown), std::max(1, shrink));
    if (texture == nullptr) return;
    // Set at each drawing, because the cached texture keeps its last mode and starts out as
    // linear.
    SDL_SetTextureScaleMode(texture, picture.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    Fill(at, rect, picture.color, texture);
}

void Painter::PaintLabel(const ui::Placed& at, const ui::Label& label) {
    const float scale = at.PixelsPerUnit();
    const Vec2 box = at.rect.Size() * scale;
    const auto& text = typesetter_.Set(label, box, scale);
    if (!text.texture) return;
    const bool centred = label.flow == ui::Label::Flow::Centred;
    // Text taller than the box is cut to the whole rows of pixels that fit.
    const Vec2 shown{text.size.x, std::min(text.size.y, std::floor(box.y))};
    const Vec2 margin = centred ? (box - shown) * (0.5f / scale) : Vec2{};
    // The text's corner goes on a whole pixel, which keeps it sharp.
    ui::Placed corner = at;
    corner.pivot = at.ToScreen(Vec2{at.rect.x, at.rect.y} + margin);
    corner.pivot = {std::round(corner.pivot.x), std::round(corner.pivot.y)};
    // A text 300 pixels high in a box of 120 has a part of 0.4. Centred text then shows its first
    // 120 rows; flowing text shows v from 0.6 to 1, so its newest lines stay in sight.
    const float part = shown.y / text.size.y;
    Fill(corner, {0, 0, shown.x / scale, shown.y / scale}, label.color, text.texture.get(),
         {0, centred ? 0 : 1 - part, 1, part});
}

void Painter::PaintPulse(Vec2 screen, float strength) {
    // On a screen of 1280 by 720 the glow reaches 43.2 pixels inwards.
    const float d = kPulseDepth * std::min(screen.x, screen.y);
    const Vec2 outer[] = {{0, 0}, {screen.x, 0}, screen, {0, screen.y}};
    const Vec2 inward[] = {{d, d}, {-d, d}, {-d, -d}, {d, -d}};
    // Each side is a trapezoid that fades to nothing at its inner edge. Neighbours meet along the
    // corner's diagonal, so no pixel area is lit twice.
    for (int a = 0; a < 4; ++a) {
        const int b = (a + 1) % 4;
        const SDL_Vertex side[] = {
            Vertex(outer[a], kPulse, strength), Vertex(outer[b], kPulse, strength),
            Vertex(outer[b] + inward[b], kPulse, 0), Vertex(outer[a] + inward[a], kPulse, 0)};
        SDL_RenderGeometry(&renderer_, nullptr, side, 4, kQuad, 6);
    }
}

void Painter::Fill(const ui::Placed& at, const ui::Rect& rect, Color color, SDL_Texture* texture,
                   const ui::Rect& uv) {
    // `down` is 0 at the top edge, where y is largest in the rectangle but v is smallest in the
    // texture.
    const auto corner = [&](float right, float down) {
        // rounding must not carry a coordinate past 1: SDL would draw nothing
        return Vertex(
            at.ToScreen({rect.x + right * rect.width, rect.y + (1 - down) * rect.height}), color,
            at.alpha,
            {std::min(1.0f, uv.x + right * uv.width), std::min(1.0f, uv.y + down * uv.height)});
    };
    const SDL_Vertex quad[] = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
    SDL_RenderGeometry(&renderer_, texture, quad, 4, kQuad, 6);
}

}  // namespace engine::window
