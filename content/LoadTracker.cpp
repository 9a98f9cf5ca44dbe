/*
 * Checks the current code at start and builds the pages straight from the answer.
 */
#include "content/LoadTracker.h"

#include "content/ContentServer.h"
#include "content/Variabili_Globali.h"
#include "engine/services/Settings.h"

LoadTracker::LoadTracker() : ContentLoader(content::Servers::first) {}

void LoadTracker::OnStart() {
    StartTask(CaricaDati(Variabili_Globali::Cod));
    // Nothing waits for the tracker: targets are made as their pictures come.
    engine::Ref<LoadTracker> self(this);
    engine::Services::GetTracker().SubscribeInitialized(
        [self](const engine::TrackerInitResult& result) {
            if (self) self->OnArEngineInitialized(result);
        });
}

engine::Task LoadTracker::CaricaDati(std::string valor) {
    // CaricaDati is not a coroutine itself, so valor is gone once it returns; the lambda's copy
    // lives on in Check's task.
    return Check([valor] { return valor; },
                 [this](const std::string& answer) {
                     // Throws on an answer without "[", which leaves the loading canvas up and
                     // ends Check before the scan hint.
                     StoreTargetList(answer);
                     Canvas_Canvas->SetActive(false);
                     FillEntries();
                     EntryLoop();
                 });
}

void LoadTracker::OnArEngineInitialized(const engine::TrackerInitResult&) {}

void LoadTracker::Azzera() {
    engine::Services::GetSettings().SetString(content::kCodKey, "");
    engine::LoadScene(content::kScanScene);
}
