#include "content/Intro.h"

#include "content/ContentServer.h"
#include "content/Variabili_Globali.h"

Intro::Intro() : ContentLoader(content::Servers::second), Cod(BuiltinCode()) {}

std::string Intro::BuiltinCode() { return PAGINA_BUILTIN_CODE; }

void Intro::OnStart() { StartTask(CaricaDati(Variabili_Globali::Cod)); }

engine::Task Intro::CaricaDati(std::string) {
    return Check(
        [this] {
            Variabili_Globali::Cod = Cod;
            return Variabili_Globali::Cod;
        },
        [this](const std::string& answer) {
            StoreTargetList(answer);
            // Filled here, as the content loader does, so the loop has its
            // entries and the clip download its folder whenever it runs.
            FillEntries();
            engine::Ref<Intro> self(this);
            engine::Services::GetTracker().SubscribeInitialized(
                [self](const engine::TrackerInitResult& result) {
                    if (self) self->OnArEngineInitialized(result);
                });
            Canvas_Canvas->SetActive(false);
        });
}

void Intro::OnArEngineInitialized(const engine::TrackerInitResult&) { EntryLoop(); }
