/*
 * Holds the one table of scenes, which registration, the --scene help text and the configuration
 * check all read.
 */
#include "app/Scenes.h"

#include "app/BookScenes.h"
#include "app/CoverScene.h"
#include "app/GeneratorScene.h"
#include "app/ScanScenes.h"

namespace app {

std::span<const SceneEntry> Scenes() {
    // Static, because the returned span only points at the array and callers keep references to
    // its entries.
    static constexpr SceneEntry scenes[] = {
        {kFirstScene, BuildCoverScene, &Config::firstServer},
        {content::kScanScene, BuildScanScene, &Config::firstServer},
        {content::kContentScene, BuildContentScene, &Config::firstServer},
        {"Intro", BuildIntroScene, &Config::secondServer},
        {"Scanner", BuildScannerScene, nullptr},
        {"Generator", BuildGeneratorScene, nullptr},
    };
    return scenes;
}

}  // namespace app
