#pragma once

#include "tools/sample/art/Stage.h"

// The pictures of the story, in its order. Each fills the sheet; below
// kCaptionTop it will be covered by the page's text.
namespace tools::sample {

inline constexpr float kCaptionTop = 1150;

void DrawMeadow(Stage& stage);
void DrawForest(Stage& stage);
void DrawTown(Stage& stage);
void DrawSea(Stage& stage);
void DrawMountains(Stage& stage);
void DrawFlight(Stage& stage);

}  // namespace tools::sample
