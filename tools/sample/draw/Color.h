#pragma once

#include <cstdint>

namespace tools::sample {

// A paint: red, green, blue and opacity, each from 0 to 1.
struct Color {
    float r, g, b, a;

    // Implicit, so that a drawing can simply say 0xRRGGBB.
    constexpr Color(std::uint32_t rgb)
        : Color((rgb >> 16) / 255.f, (rgb >> 8 & 255) / 255.f, (rgb & 255) / 255.f, 1) {}
    constexpr Color(float red, float green, float blue, float opacity)
        : r(red), g(green), b(blue), a(opacity) {}
};

constexpr Color Faded(Color color, float opacity) {
    return {color.r, color.g, color.b, color.a * opacity};
}

constexpr Color Mix(Color from, Color to, float share) {
    const auto mix = [share](float a, float b) { return a + (b - a) * share; };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

// Shadows lean towards violet, as a painter's do.
constexpr Color Darker(Color color, float share) { return Mix(color, 0x241a38, share); }
constexpr Color Lighter(Color color, float share) { return Mix(color, 0xfffbe8, share); }

}  // namespace tools::sample
