#pragma once

#include "tools/sample/art/Stage.h"

namespace tools::sample {

struct SkyColors {
    Color zenith, horizon;
};

// Fills the sheet, blending down to the height `horizon`. Alive, it is the
// starry `night`, and all that is drawn on the stage afterwards is moonlit.
void DrawSky(Stage& stage, float horizon, SkyColors day, SkyColors night);
// The sun in print, the moon when alive.
void DrawSunOrMoon(Stage& stage, Point centre);
void DrawClouds(Stage& stage, Area area, int count);
void DrawBirds(Stage& stage, Area area, int count);

// These show only alive.
void DrawFireflies(const Stage& stage, Area area);
void DrawFireworks(const Stage& stage, Area area);
void DrawNorthernLights(const Stage& stage, float height);

}  // namespace tools::sample
